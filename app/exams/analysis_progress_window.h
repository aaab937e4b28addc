#pragma once
// The small window that shows what the analysis is computing while it runs.
#include <QWidget>
#include <functional>

class QLabel;

namespace sa::exams {

class AnalysisProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AnalysisProgressWindow(QWidget* parent = nullptr);

  // Shows the text and lets the application's events run, so the windows
  // stay drawn while the analysis goes on.
  void show(const QString& text);
  QString text() const;
  // A progress callback for the analysis service that shows into this window.
  std::function<void(const QString&)> callback();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
};

}  // namespace sa::exams
