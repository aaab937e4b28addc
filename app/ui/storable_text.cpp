#include "app/ui/storable_text.h"

#include <QComboBox>
#include <QLineEdit>

#include "common/gbk.h"

namespace sa::ui {

namespace {

// A character shown in a message: a lone surrogate cannot be drawn, so it is
// named by its code.
QString shown(const QString& chars) {
  QStringList parts;
  for (qsizetype i = 0; i < chars.size(); ++i) {
    if (chars[i].isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate()) {
      parts << chars.mid(i, 2);
      ++i;
    } else if (chars[i].isSurrogate()) {
      parts << QStringLiteral("U+%1").arg(chars[i].unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      parts << QString(chars[i]);
    }
  }
  return parts.join(QStringLiteral(" "));
}

}  // namespace

QString unstorableFieldMessage(const QList<TextField>& fields) {
  for (const TextField& f : fields) {
    const QString bad = gbk::unencodable(f.text);
    if (!bad.isEmpty())
      return QStringLiteral("“%1”中有不能保存的字符：%2\r\n\r\n请删除这些字符或改用其他写法后再保存。")
          .arg(f.label, shown(bad));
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
    if (combo->lineEdit()) combo->lineEdit()->setMaxLength(length);
  }
}

}  // namespace sa::ui
