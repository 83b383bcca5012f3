// Login refusals: a wrong password for an existing user against an unknown
// user name. Both should cost the same hash work, so that the time of a
// refusal does not tell which user names exist.

#include "db/DbError.h"
#include "db/Session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace korva;

namespace {

// Mean milliseconds of a refused login of user.
double refusal(const QString &file, const QString &user, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        try {
            db::Session::connect(file, user, QStringLiteral("wrong-password"));
        } catch (const db::DbError &) {
        }
    }
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("login.db"));
    {
        auto owner = db::Session::createAsOwner(file);
        owner->execute(QStringLiteral("CREATE USER ANA IDENTIFIED BY \"Ana-pw-1\""));
    }
    const int rounds = 10;
    refusal(file, QStringLiteral("ANA"), 1); // warm-up
    const double known = refusal(file, QStringLiteral("ANA"), rounds);
    const double unknown = refusal(file, QStringLiteral("NINGUEM"), rounds);
    std::printf("refused login, existing user: %.1f ms\n", known);
    std::printf("refused login, unknown user:  %.1f ms (%.0f%% of the first)\n", unknown,
                100.0 * unknown / known);
    return 0;
}
