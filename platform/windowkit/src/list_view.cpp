#include "windowkit/list_view.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace windowkit {

// The bridge between the view and the program's table. The row count is the list's own: it
// moves only when the program says rows arrived or everything changed, so a table that grows on
// another thread ahead of its announcements never shows the view rows it was not told about.
class ListView::Model : public QAbstractTableModel {
 public:
  explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

  void SetProvider(ListTextProvider* provider) {
    provider_ = provider;
    Reset();
  }

  void SetColumns(int columns, const QStringList& texts) {
    if (columns == columns_) {
      texts_ = texts;
      if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
      return;
    }
    beginResetModel();
    columns_ = columns;
    texts_ = texts;
    endResetModel();
  }

  void Append(int count) {
    if (count <= 0) return;
    beginInsertRows(QModelIndex(), rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
  }

  void Changed(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    if (first > last || columns_ == 0) return;
    emit dataChanged(index(first, 0), index(last, columns_ - 1), {Qt::DisplayRole});
  }

  void Reset() {
    beginResetModel();
    rows_ = provider_ ? std::max(provider_->RowCount(), 0) : 0;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }

  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : columns_;
  }

  // Asked only for the rows on screen. A row the provider no longer has (removed before the
  // program announced it) shows empty rather than reaching past the provider's table.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !provider_ || !index.isValid()) return {};
    if (index.row() >= provider_->RowCount()) return {};
    return provider_->ItemText(index.row(), index.column());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return texts_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }

 private:
  ListTextProvider* provider_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
  QStringList texts_;
};

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new Model(this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);  // sorting is the program's; a header click only reports
  setContextMenuPolicy(Qt::DefaultContextMenu);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(true);

  connect(header(), &QHeaderView::sectionClicked, this, &ListView::HeaderClicked);
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit ItemActivated(index.row()); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit ItemSelected(SelectedRow()); });
}

ListView::~ListView() = default;

void ListView::SetTextProvider(ListTextProvider* provider) {
  model_->SetProvider(provider);
}

QStringList ListView::HeaderButtons() const {
  return headerButtons_;
}

void ListView::SetHeaderButtons(const QStringList& names) {
  headerButtons_ = names;
  const QStringList texts = HeaderTexts();
  model_->SetColumns(std::max(names.size(), texts.size()), texts);
}

QStringList ListView::HeaderTexts() const {
  QStringList texts;
  for (int column = 0; column < model_->columnCount(); ++column) {
    texts << model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  return texts;
}

void ListView::SetHeaderTexts(const QStringList& texts) {
  model_->SetColumns(std::max(headerButtons_.size(), texts.size()), texts);
}

void ListView::RowsAppended(int count) {
  model_->Append(count);
}

void ListView::RowsChanged(int first, int last) {
  model_->Changed(first, last);
}

void ListView::ResetRows() {
  model_->Reset();
}

int ListView::RowCount() const {
  return model_->rowCount();
}

int ListView::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) {
    clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void ListView::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
  event->accept();
}

// Enter activates the current row like a double click. Delete belongs to the window (it removes
// the selected files), so the list passes it on instead of treating it as a search key.
void ListView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      event->ignore();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (currentIndex().isValid()) {
        emit ItemActivated(currentIndex().row());
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace windowkit
