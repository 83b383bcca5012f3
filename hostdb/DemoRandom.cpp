/*
 * Derives every choice from one seeded generator, with chance() and pick() built on between(), so
 * one added or dropped draw shifts the results that follow.
 */
#include "hostdb/DemoRandom.h"

#include <array>
#include <cmath>

namespace korva::hostdb {

namespace {

QRandomGenerator seeded(quint64 seed)
{
    const std::array<quint32, 2> words = {quint32(seed & 0xffffffffu), quint32(seed >> 32)};
    return QRandomGenerator(words.data(), qsizetype(words.size()));
}

} // namespace

DemoRandom::DemoRandom(quint64 seed) : m_generator(seeded(seed)) {}

int DemoRandom::between(int low, int high)
{
    // No draw is used up here, so picking from a one-entry list leaves the sequence where it was.
    if (high <= low)
        return low;
    return low + int(m_generator.bounded(quint32(high - low + 1)));
}

double DemoRandom::real(double low, double high, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double value = low + (high - low) * (m_generator.generate() / 4294967296.0);
    return std::round(value * scale) / scale;
}

bool DemoRandom::chance(int percent)
{
    return between(1, 100) <= percent;
}

QString DemoRandom::pick(const QStringList &list)
{
    // An empty list would give index 0, which is out of range.
    return list.at(between(0, int(list.size()) - 1));
}

} // namespace korva::hostdb
