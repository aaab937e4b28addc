/*
 * Backs each roster table with a fetched RosterData block plus shown_, which maps each displayed
 * row to a fetched row. setRoster resets both and sets shown_ to 0..n-1. removeId drops one entry
 * from shown_ and lowers the boy or girl count, leaving data_ untouched. data, rowAt and rowOfId
 * all go through shown_, so displayed row numbers stay contiguous after removals.
 */
#include "app/students/roster_model.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <numeric>

namespace sa::students {

namespace {

// Draws a 32x32 figure on a transparent background: a head circle, then a rounded body for a boy
// or a triangle for a girl, each in its own colour.
QIcon drawPupilIcon(bool boy) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(boy ? QColor(0x2f, 0x6f, 0xc0) : QColor(0xd9, 0x4f, 0x86));
  p.drawEllipse(QRectF(10, 2, 12, 12));
  if (boy) {
    p.drawRoundedRect(QRectF(7, 16, 18, 14), 4, 4);
  } else {
    QPolygonF skirt;
    skirt << QPointF(16, 15) << QPointF(28, 30) << QPointF(4, 30);
    p.drawPolygon(skirt);
  }
  return QIcon(pm);
}

}  // namespace

// The function-local statics draw each icon on the first call only; later calls return the cached
// icon.
QIcon pupilIcon(bool boy) {
  static const QIcon boyIcon = drawPupilIcon(true);
  static const QIcon girlIcon = drawPupilIcon(false);
  return boy ? boyIcon : girlIcon;
}

// The name column is the last column whose source is "name", ignoring case. If there is none it
// stays -1 and no cell gets an icon.
RosterModel::RosterModel(QVector<RosterColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].source.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0) nameColumn_ = i;
}

void RosterModel::setRoster(RosterData data) {
  beginResetModel();
  data_ = std::move(data);
  shown_.resize(size_t(data_.count()));
  // For example, with 4 rows fetched, shown_ becomes {0,1,2,3}.
  std::iota(shown_.begin(), shown_.end(), 0);
  endResetModel();
}

// An empty roster marked ok, so the model shows zero rows.
void RosterModel::clear() {
  RosterData none;
  none.ok = true;
  setRoster(std::move(none));
}

std::optional<RosterRow> RosterModel::rowAt(int row) const {
  if (row < 0 || row >= count()) return std::nullopt;
  return data_.row(shown_[size_t(row)]);
}

// Looks up the fetched position by ID, then finds where it sits in shown_. For example, after
// displayed row 1 is removed from {0,1,2,3}, fetched row 3 is displayed at 2. A removed pupil
// gives -1 even though his row is still in data_.
int RosterModel::rowOfId(const QString& id) const {
  const int fetched = data_.rowOfId(id);
  if (fetched < 0) return -1;
  const auto at = std::find(shown_.begin(), shown_.end(), fetched);
  return at == shown_.end() ? -1 : int(at - shown_.begin());
}

bool RosterModel::removeId(const QString& id) {
  const int row = rowOfId(id);
  if (row < 0) return false;
  // The count and shown_ both change between beginRemoveRows and endRemoveRows, so views see the
  // row gone and the totals lowered together.
  beginRemoveRows({}, row, row);
  (data_.isBoy(shown_[size_t(row)]) ? data_.boys : data_.girls) -= 1;
  shown_.erase(shown_.begin() + row);
  endRemoveRows();
  return true;
}

int RosterModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int RosterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

QVariant RosterModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || index.row() >= count() || index.column() < 0 || index.column() >= columns_.size()) return {};
  // Cells come from the fetched row mapped through shown_. The numbering column uses the displayed
  // row instead, so it stays 1..n after removals.
  const int row = shown_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // A column without a source numbers the rows.
      if (columns_[index.column()].source.isEmpty()) return index.row() + 1;
      return data_.cell(row, index.column());
    case Qt::DecorationRole:
      if (index.column() == nameColumn_) return pupilIcon(data_.isBoy(row));
      return {};
    case kCodeRole: return data_.code(row);
    case kIdRole: return data_.id(row);
    default: return {};
  }
}

// Vertical headers number the rows from 1. Horizontal headers show each column's heading, and an
// empty string past the last column.
QVariant RosterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_[section].heading : QString();
  return section + 1;
}

}  // namespace sa::students
