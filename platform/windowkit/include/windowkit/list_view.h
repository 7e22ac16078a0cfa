// A list with header buttons whose cells come from a text provider: the program keeps its rows
// in its own table and the list asks for the texts of the rows on screen only, so ten thousand
// rows cost no more than ten. In a layout the class is "KitListView"; its dynamic properties
// "headerButtons" (the object names of the header buttons, one per column) and "headerTexts"
// (their captions) declare the columns.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeView>

namespace windowkit {

class ListTextProvider {
 public:
  virtual ~ListTextProvider() = default;
  virtual int RowCount() const = 0;
  virtual QString ItemText(int row, int column) const = 0;
};

class ListView : public QTreeView {
  Q_OBJECT
  Q_PROPERTY(QStringList headerButtons READ HeaderButtons WRITE SetHeaderButtons)
  Q_PROPERTY(QStringList headerTexts READ HeaderTexts WRITE SetHeaderTexts)

 public:
  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  void SetTextProvider(ListTextProvider* provider);  // null empties the list

  QStringList HeaderButtons() const;
  void SetHeaderButtons(const QStringList& names);
  QStringList HeaderTexts() const;
  void SetHeaderTexts(const QStringList& texts);

  // Tell the list what changed in the provider's table.
  void RowsAppended(int count);           // rows added at the end
  void RowsChanged(int first, int last);  // texts of these rows changed
  void ResetRows();                       // anything else: rows removed, moved, sorted

  int RowCount() const;
  int SelectedRow() const;  // -1 when none
  void SelectRow(int row);  // -1 clears the selection

 signals:
  void ItemSelected(int row);         // "itemselect"
  void ItemActivated(int row);        // "itemactivate"
  void HeaderClicked(int column);     // "headerclick", sent as the header button's name
  void MenuRequested(QPoint global);  // "menu"

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Model;
  Model* model_;
  QStringList headerButtons_;
};

}  // namespace windowkit
