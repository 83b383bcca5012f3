#pragma once

#include <QPair>
#include <QString>

namespace korva::hostdb {

class DemoRandom;

// Brazilian-sounding names for demo rows, drawn from the generator's
// random sequence (so they follow the seed). The random source must
// outlive it.
class DemoNames
{
public:
    explicit DemoNames(DemoRandom &random) : m_random(random) {}

    QString person();               // "João Batista Souza"
    QString business();             // "Supermercado Boi Gordo Ltda"
    QPair<QString, QString> city(); // name and state
    QString farm();                 // "Fazenda Santa Fé - Aquidauana/MS"
    QString remark();               // an order remark

private:
    DemoRandom &m_random;
};

} // namespace korva::hostdb
