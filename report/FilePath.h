#pragma once

#include <QByteArray>
#include <QString>

namespace korva::report {

// File names as the system has them: bytes, most often UTF-8 but not
// always. fromNative() turns them into a QString without losing any byte:
// valid UTF-8 decodes as usual and every other byte b becomes the lone
// surrogate U+DC00 + b, which toNative() turns back into b (the scheme of
// Python's "surrogateescape"). A name read from the command line keeps
// naming the same file through the program's texts. Qt Core only.
class FilePath
{
public:
    // The bytes of a name as a QString, losslessly.
    static QString fromNative(const QByteArray &bytes);
    // The bytes fromNative() was given; plain text is encoded as UTF-8.
    static QByteArray toNative(const QString &path);
    // True when path holds bytes that are not UTF-8 (it then names a file
    // only through toNative()).
    static bool hasRawBytes(const QString &path);
    // The name for a message: raw bytes and control characters as \xNN.
    static QString display(const QString &path);
    // The name a chain of symbolic links (at most 40) ends at, whether that
    // file exists or not; a relative link is taken from its link's folder.
    static QByteArray followLinks(QByteArray path);
};

} // namespace korva::report
