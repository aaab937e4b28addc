/*
 * Turns a list of analysis lines into chart data and shows it in a dialog. chartItems collects the
 * distinct subject or total entries per grade. For one of those entries, classFigures supplies
 * per-class averages and rates, and distribution supplies grade-wide counts per percentage band.
 * The dialog fills its combo box from the items. Each selection rebuilds two charts: a class
 * bar-and-line chart and a band bar chart. savePicture writes both charts side by side as one PNG.
 */
#include "app/exams/analysis_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/chinese_numerals.h"

namespace sa::exams {

QString ChartItem::caption() const { return chineseNumeral(gradeId) + QStringLiteral("年级 ") + name; }

// Items keep the order in which they first appear. Heading lines are skipped, and repeated
// grade/slot/name triples are collapsed by a linear search over the items found so far.
QVector<ChartItem> chartItems(const QVector<AnalysisLine>& lines) {
  QVector<ChartItem> out;
  for (const AnalysisLine& l : lines) {
    if (l.heading) continue;
    const bool known = std::any_of(out.begin(), out.end(), [&](const ChartItem& i) {
      return i.gradeId == l.gradeId && i.slot == l.slot && i.name == l.item;
    });
    if (!known) out.append({l.gradeId, l.slot, l.item});
  }
  return out;
}

namespace {
bool belongs(const AnalysisLine& l, const ChartItem& item) {
  return !l.heading && l.gradeId == item.gradeId && l.slot == item.slot && l.item == item.name;
}
}  // namespace

// Gives one entry per matching line, in line order. Text that does not parse as a number becomes
// 0.
QVector<ClassFigures> classFigures(const QVector<AnalysisLine>& lines, const ChartItem& item) {
  QVector<ClassFigures> out;
  for (const AnalysisLine& l : lines)
    if (belongs(l, item)) out.append({l.shownClass, l.average.toDouble(), l.pass.toDouble(), l.excellence.toDouble()});
  return out;
}

QStringList distributionBands() {
  return {QStringLiteral("≥90"),   QStringLiteral("80-90"), QStringLiteral("70-80"), QStringLiteral("60-70"),
          QStringLiteral("50-60"), QStringLiteral("40-50"), QStringLiteral("＜40")};
}

// The result always has seven counts, one per label of distributionBands, summed over every
// matching line.
QVector<int> distribution(const QVector<AnalysisLine>& lines, const ChartItem& item) {
  QVector<int> out(7, 0);
  for (const AnalysisLine& l : lines) {
    if (!belongs(l, item)) continue;
    // The stored counts are cumulative (reaching 90 %, 80 % ..); a band is
    // the difference of two neighbours.
    int previous = 0;
    // Example: stored counts 3, 8, 8, 12 give bands 3, 5, 0, 4. Negative steps become 0, and
    // previous keeps the running maximum, so a dip does not inflate the next band. Missing entries
    // read as 0.
    for (int i = 0; i < 6; ++i) {
      const int reaching = l.percentBands.value(i).toInt();
      out[i] += std::max(0, reaching - previous);
      previous = std::max(previous, reaching);
    }
    // The last band, below 40 %, is added as stored, not as a difference.
    out[6] += l.percentBands.value(6).toInt();
  }
  return out;
}

// items_ is built once from lines_. Combo index k always names items_[k].
AnalysisChartWindow::AnalysisChartWindow(const QVector<AnalysisLine>& lines, const QString& title, ui::Prompt& prompt,
                                         QWidget* parent)
    : QDialog(parent), lines_(lines), items_(chartItems(lines)), title_(title), prompt_(prompt) {
  setWindowTitle(title);
  itemBox_ = new QComboBox(this);
  itemBox_->setObjectName(QStringLiteral("图表项目组合框"));
  for (const ChartItem& i : items_) itemBox_->addItem(i.caption());
  saveButton_ = new QPushButton(QStringLiteral("保存图片"), this);
  saveButton_->setObjectName(QStringLiteral("保存图片按钮"));
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("关闭按钮"));

  charts_ = new QWidget(this);
  charts_->setObjectName(QStringLiteral("图表区"));
  charts_->setAutoFillBackground(true);
  classView_ = new QChartView(charts_);
  classView_->setObjectName(QStringLiteral("班级图表"));
  classView_->setRenderHint(QPainter::Antialiasing);
  bandView_ = new QChartView(charts_);
  bandView_->setObjectName(QStringLiteral("分数段图表"));
  bandView_->setRenderHint(QPainter::Antialiasing);
  auto* chartLayout = new QHBoxLayout(charts_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(classView_, 1);
  chartLayout->addWidget(bandView_, 1);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("学科/总分："), this));
  bar->addWidget(itemBox_);
  bar->addStretch(1);
  bar->addWidget(saveButton_);
  bar->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(charts_, 1);
  resize(1100, 520);

  connect(itemBox_, &QComboBox::currentIndexChanged, this, &AnalysisChartWindow::showItem);
  connect(saveButton_, &QPushButton::clicked, this, [this] { savePicture(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The items were added before the signal was connected, so the first item is drawn here. An
  // empty list gives index -1 and the no-data chart.
  showItem(itemBox_->currentIndex());
}

void AnalysisChartWindow::chooseItem(int index) { itemBox_->setCurrentIndex(index); }

void AnalysisChartWindow::showItem(int index) {
  auto* classChart = new QChart;
  auto* bandChart = new QChart;
  // An index out of range leaves both charts empty, except for the title, and disables saving.
  if (index >= 0 && index < items_.size()) {
    const ChartItem& item = items_[index];
    const QVector<ClassFigures> figures = classFigures(lines_, item);
    classChart->setTitle(item.caption() + QStringLiteral(" 各班平均分与合格率、优秀率"));
    auto* averages = new QBarSet(QStringLiteral("平均分"));
    auto* pass = new QLineSeries;
    pass->setName(QStringLiteral("合格率(%)"));
    auto* excellence = new QLineSeries;
    excellence->setName(QStringLiteral("优秀率(%)"));
    QStringList classes;
    double top = 0;
    for (int i = 0; i < figures.size(); ++i) {
      const ClassFigures& f = figures[i];
      classes << f.shownClass;
      *averages << f.average;
      pass->append(i, f.pass);
      excellence->append(i, f.excellence);
      top = std::max(top, f.average);
    }
    auto* bars = new QBarSeries;
    bars->append(averages);
    // Value labels are drawn only for twelve classes or fewer.
    bars->setLabelsVisible(figures.size() <= 12);
    bars->setLabelsFormat(QStringLiteral("@value"));
    bars->setLabelsPrecision(4);
    classChart->addSeries(bars);
    classChart->addSeries(pass);
    classChart->addSeries(excellence);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(classes);
    auto* axisAverage = new QValueAxis;
    axisAverage->setTitleText(QStringLiteral("平均分"));
    // Leaves 10 % headroom: a top average of 85 gives 93.5 before nice numbers round it. Without a
    // positive average, the range is 0 to 10.
    axisAverage->setRange(0, top > 0 ? top * 1.1 : 10);
    axisAverage->applyNiceNumbers();
    axisAverage->setLabelFormat(QStringLiteral("%d"));
    auto* axisRate = new QValueAxis;
    axisRate->setTitleText(QStringLiteral("%"));
    axisRate->setRange(0, 100);
    axisRate->setTickCount(6);
    axisRate->setLabelFormat(QStringLiteral("%d"));
    classChart->addAxis(axisX, Qt::AlignBottom);
    classChart->addAxis(axisAverage, Qt::AlignLeft);
    classChart->addAxis(axisRate, Qt::AlignRight);
    bars->attachAxis(axisX);
    bars->attachAxis(axisAverage);
    for (QLineSeries* s : {pass, excellence}) {
      s->setPointsVisible(true);
      s->attachAxis(axisX);
      s->attachAxis(axisRate);
    }

    const QVector<int> counts = distribution(lines_, item);
    bandChart->setTitle(item.caption() + QStringLiteral(" 全年级分数段人数分布"));
    auto* people = new QBarSet(QStringLiteral("人数"));
    int most = 0;
    for (int c : counts) {
      *people << c;
      most = std::max(most, c);
    }
    auto* bandBars = new QBarSeries;
    bandBars->append(people);
    bandBars->setLabelsVisible(true);
    bandBars->setLabelsFormat(QStringLiteral("@value"));
    bandChart->addSeries(bandBars);
    auto* axisBands = new QBarCategoryAxis;
    axisBands->append(distributionBands());
    axisBands->setTitleText(QStringLiteral("得分占满分的百分比(%)"));
    auto* axisPeople = new QValueAxis;
    // A peak of 20 people gives ceil(23.0) = 23. The range never drops below 5.
    axisPeople->setRange(0, std::max(5, int(std::ceil(most * 1.15))));
    axisPeople->applyNiceNumbers();
    axisPeople->setLabelFormat(QStringLiteral("%d"));
    bandChart->addAxis(axisBands, Qt::AlignBottom);
    bandChart->addAxis(axisPeople, Qt::AlignLeft);
    bandBars->attachAxis(axisBands);
    bandBars->attachAxis(axisPeople);
    bandChart->legend()->setVisible(false);
  } else {
    classChart->setTitle(QStringLiteral("没有可以显示的数据"));
  }
  classChart->legend()->setAlignment(Qt::AlignBottom);
  // The view releases ownership of its previous chart when a new one is set. The old charts are
  // therefore kept here and deleted only after the new ones are in place.
  QChart* oldClass = classView_->chart();
  QChart* oldBand = bandView_->chart();
  classView_->setChart(classChart);
  bandView_->setChart(bandChart);
  delete oldClass;
  delete oldBand;
  saveButton_->setEnabled(index >= 0 && index < items_.size());
}

bool AnalysisChartWindow::savePng(const QString& path) {
  if (path.isEmpty()) return false;
  // Grabs the container widget, so the picture holds both charts as laid out on screen.
  return charts_->grab().save(path, "PNG");
}

QString AnalysisChartWindow::savePicture() {
  QString path = prompt_.saveFile(QStringLiteral("保存图表"), QStringLiteral("PNG图片(*.png)|*.png"), QStringLiteral("png"),
                                  title_ + QStringLiteral(".png"));
  if (path.isEmpty()) return {};
  // The extension check ignores case, so a name ending in ".PNG" is kept as it is.
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
  // Both failure and success are reported to the user. The return value is the saved path, or
  // empty on cancel or failure.
  if (!savePng(path)) {
    prompt_.message(QStringLiteral("图表保存失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  prompt_.message(QStringLiteral("图表已保存到%1").arg(path), QStringLiteral("提示"));
  return path;
}

}  // namespace sa::exams
