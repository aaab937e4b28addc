#pragma once
// Every text is stored as GBK. A character GBK cannot hold would be stored as
// "?" (or fail the whole save), so windows refuse such input before writing,
// naming the field and the characters.
#include <QList>
#include <QString>

#include "app/ui/prompt.h"

class QWidget;

namespace sa::ui {

struct TextField {
  QString label;  // the caption the user sees, such as 姓名
  QString text;
  int maxLength = 0;  // the column's length in characters; 0: not checked
};

// The refusal for the first field that holds characters GBK cannot store or
// more characters than its column holds, or "" when every field can be stored.
QString unstorableFieldMessage(const QList<TextField>& fields);

// Shows that refusal (title "提示") and returns false; true when all can be stored.
bool checkStorable(Prompt& prompt, const QList<TextField>& fields);

// The column's length as the box's maximum length (line edits and editable
// combo boxes); a length of 0 or less leaves the box as it is.
void setMaxLength(QWidget* box, int length);

}  // namespace sa::ui
