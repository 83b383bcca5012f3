#pragma once

class QWidget;

namespace korva::forms {

// Focus moves every form makes on its own.
class FormFocus
{
public:
    // Moves the focus from `from` to the next control of its window in tab
    // order (wrapping), as the Tab key would; false when there is none.
    static bool moveToNext(QWidget *from);

    // Takes the focus away from the form's focused control, so its exit
    // handling (a numeric edit's range check, a field validation) runs now.
    // Returns false when that handling put the focus back on the control
    // (the caller should not go on); true when the focus left or none was set.
    static bool leaveActiveControl(QWidget *form);
};

} // namespace korva::forms
