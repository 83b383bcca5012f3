#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace korva::hostdb {

// Reproducible random choices of the demo generator: the same seed always
// gives the same sequence, on every machine.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed);

    // A whole number in [low, high] (both included).
    int between(int low, int high);
    // A real number in [low, high), rounded to 'decimals' places.
    double real(double low, double high, int decimals = 3);
    // True with the given probability, in percent.
    bool chance(int percent);
    // One entry of a non-empty list.
    QString pick(const QStringList &list);

private:
    QRandomGenerator m_generator;
};

} // namespace korva::hostdb
