#pragma once

#include <sys/resource.h>

namespace korva::report::test {

// A file-size limit of the process while it lives: writes past it fail with
// EFBIG ("File too large"), as writes on a full disk fail with ENOSPC. Output
// writers ignore SIGXFSZ while they write, so the process is not ended.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
};

} // namespace korva::report::test
