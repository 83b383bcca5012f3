#pragma once

#include <QByteArray>

namespace korva::hostdb {

// A small company logo (PNG, 160 x 64 px) drawn from simple shapes; the
// variant picks its colours and figure. The same variant always gives the
// same bytes. Needs no running QGuiApplication (no text is drawn).
QByteArray drawDemoLogo(int variant);

} // namespace korva::hostdb
