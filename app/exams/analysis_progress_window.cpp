/*
 * A title-only tool window that blocks the rest of the application and shows one line of progress
 * text. Each show() call replaces the text, shows the window the first time and lets events run.
 * callback() wraps show() for the analysis service, and close requests are ignored, so the window
 * goes away only when its owner destroys it.
 */
#include "app/exams/analysis_progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace sa::exams {

AnalysisProgressWindow::AnalysisProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("分析进度窗口"));
  setWindowTitle(QStringLiteral("成绩分析"));
  setWindowModality(Qt::ApplicationModal);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("进度标签"));
  label_->setMinimumWidth(360);
  label_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 18);
  layout->addWidget(label_);
}

void AnalysisProgressWindow::show(const QString& text) {
  label_->setText(text);
  if (!isVisible()) QWidget::show();
  QCoreApplication::processEvents();
}

QString AnalysisProgressWindow::text() const { return label_->text(); }

std::function<void(const QString&)> AnalysisProgressWindow::callback() {
  // The lambda captures this, so the callback must not be called after the window is destroyed.
  return [this](const QString& text) { show(text); };
}

void AnalysisProgressWindow::closeEvent(QCloseEvent* event) {
  // It goes away when the analysis ends, not before.
  event->ignore();
}

}  // namespace sa::exams
