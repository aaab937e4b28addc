#include "app/ui/date_box.h"

#include <QCalendarWidget>

#include "common/date_text.h"

namespace sa::ui {

namespace {
// The day that stands for "no date": never a date a school stores.
const QDate kEmpty(1900, 1, 1);
}  // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  setMinimumDate(kEmpty);
  // Shown instead of the empty day; an empty text would show the day itself.
  setSpecialValueText(QStringLiteral(" "));
  setDate(kEmpty);
  // A date the user sets replaces a kept text.
  connect(this, &QDateEdit::dateChanged, this, [this] { keeping_ = false; });
}

void DateBox::setStoredText(const QString& text) {
  const QDate d = text.trimmed().isEmpty() ? QDate() : parseDateText(text);
  setDate(d.isValid() && d > kEmpty ? d : kEmpty);
  keeping_ = !text.isEmpty() && isEmpty();
  kept_ = keeping_ ? text : QString();
}

QString DateBox::storedText() const {
  if (keeping_) return kept_;
  return isEmpty() ? QString() : dateText(date());
}

void DateBox::clearDate() {
  setDate(kEmpty);
  keeping_ = false;
  kept_.clear();
}

void DateBox::mousePressEvent(QMouseEvent* event) {
  QDateEdit::mousePressEvent(event);
  // An empty picker opens its calendar at this month, not at the empty day.
  if (isEmpty() && calendarWidget()) {
    const QDate today = QDate::currentDate();
    calendarWidget()->setCurrentPage(today.year(), today.month());
  }
}

}  // namespace sa::ui
