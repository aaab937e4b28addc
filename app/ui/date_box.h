#pragma once
// A date picker for a stored date text that may be empty: it stays empty until
// the user picks or types a date, and a stored text that is no date comes
// back unchanged unless the user changes the date.
#include <QDateEdit>
#include <QString>

namespace sa::ui {

class DateBox : public QDateEdit {
  Q_OBJECT
 public:
  explicit DateBox(QWidget* parent = nullptr);

  // Shows a stored date text ("2011年9月12日"); empty for "" and for a text
  // that is no date, which storedText() then gives back as it was.
  void setStoredText(const QString& text);
  // What to store: "" while empty, the kept text while the date was not
  // changed, otherwise the date written as date text.
  QString storedText() const;
  bool isEmpty() const { return date() == minimumDate(); }
  // Back to empty, with no kept text.
  void clearDate();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString kept_;
  bool keeping_ = false;
};

}  // namespace sa::ui
