/*
 * Checks fields before a save. unstorableFieldMessage builds the refusal for the first field that
 * fails, checkStorable shows that refusal as a warning through the Prompt, and setMaxLength
 * applies a column's length to an entry box so typing stops at the limit.
 */
#include "app/ui/storable_text.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/ui/shown_characters.h"
#include "common/gbk.h"

namespace sa::ui {


QString unstorableFieldMessage(const QList<TextField>& fields) {
  // Fields are checked in list order, and each field's encoding check comes before its length
  // check, so only one problem is reported.
  for (const TextField& f : fields) {
    const QString bad = gbk::unencodable(f.text);
    if (!bad.isEmpty())
      return QStringLiteral("“%1”中有不能保存的字符：%2\r\n\r\n请删除这些字符或改用其他写法后再保存。")
          .arg(f.label, shownCharacters(bad));
    // The length counts UTF-16 code units, so a character outside the Basic Multilingual Plane
    // counts as two.
    if (f.maxLength > 0 && f.text.size() > f.maxLength)
      return QStringLiteral("“%1”最多只能保存%2个字，现在有%3个字。").arg(f.label, QString::number(f.maxLength), QString::number(f.text.size()));
  }
  return {};
}

bool checkStorable(Prompt& prompt, const QList<TextField>& fields) {
  const QString refusal = unstorableFieldMessage(fields);
  if (refusal.isEmpty()) return true;
  prompt.message(refusal, QStringLiteral("提示"), Icon::Exclamation);
  return false;
}

void setMaxLength(QWidget* box, int length) {
  if (length <= 0 || !box) return;
  if (auto* edit = qobject_cast<QLineEdit*>(box)) {
    edit->setMaxLength(length);
  } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
    // A non-editable combo box has no line edit and is left as it is; other widget types are
    // ignored too.
    if (combo->lineEdit()) combo->lineEdit()->setMaxLength(length);
  }
}

}  // namespace sa::ui
