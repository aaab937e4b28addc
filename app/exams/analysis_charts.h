#pragma once
// Charts of an analysis view, for heads who would rather look than read: per
// grade and subject (or total) the classes' averages as bars with their pass
// and excellence rates as lines, and how the grade's candidates spread over
// the bands of the full mark. Saved as PNG on request.
#include <QDialog>
#include <QString>
#include <QVector>

#include "app/exams/analysis_views_service.h"
#include "app/ui/prompt.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

namespace sa::exams {

// One thing a chart can show: a subject or total of one grade.
struct ChartItem {
  QString gradeId;
  int slot = 0;
  QString name;
  QString caption() const;  // "<grade in numerals>年级 <name>"
};
QVector<ChartItem> chartItems(const QVector<AnalysisLine>& lines);

// The classes of the item with their average, pass and excellence rates.
struct ClassFigures {
  QString shownClass;
  double average = 0, pass = 0, excellence = 0;
};
QVector<ClassFigures> classFigures(const QVector<AnalysisLine>& lines, const ChartItem& item);
// "≥90", "80-90", .. "40-50", "＜40" (percent of the full mark): how many of
// the grade's candidates fall in each band, from the classes' counts reaching
// each share.
QStringList distributionBands();
QVector<int> distribution(const QVector<AnalysisLine>& lines, const ChartItem& item);

class AnalysisChartWindow : public QDialog {
  Q_OBJECT
 public:
  AnalysisChartWindow(const QVector<AnalysisLine>& lines, const QString& title, ui::Prompt& prompt,
                      QWidget* parent = nullptr);
  void chooseItem(int index);
  // Asks for a file and saves both charts as one picture. The path, or "".
  QString savePicture();
  // Both charts as one picture, at their current size.
  bool savePng(const QString& path);

 private:
  void showItem(int index);

  QVector<AnalysisLine> lines_;
  QVector<ChartItem> items_;
  QString title_;
  ui::Prompt& prompt_;
  QComboBox* itemBox_;
  QWidget* charts_;
  QChartView* classView_;
  QChartView* bandView_;
  QPushButton* saveButton_;
};

}  // namespace sa::exams
