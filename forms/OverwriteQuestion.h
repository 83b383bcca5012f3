#pragma once

class QString;
class QWidget;

namespace korva::forms {

// Asks whether to replace the file at path when one exists there (links
// followed): a warning with Yes and No. True when there is no file or the
// user answered Yes.
bool confirmOverwrite(QWidget *parent, const QString &path);

} // namespace korva::forms
