#pragma once
// The function browser ("Consulta Funções"): the menu functions of the
// catalogue that the user may use, found by words of their description;
// the running program's own functions in red; a double-click on a menu
// (an underlined row) pops that menu up from the main window, as visible
// and enabled as the permissions left it; the list can be printed.
//
// Entry point: RegisterSharedScreens() registers it under the menu entry
// "mnuGridConFun" of both programs; programs call it before their main
// window is built. Tests build a FunctionBrowser directly and hand it the
// window whose menus count (by default the running main window).
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kpx {

class FlexGrid;

class FunctionBrowser : public QWidget {
    Q_OBJECT
public:
    explicit FunctionBrowser(QWidget* mainWindow = nullptr, QWidget* parent = nullptr);

    QLineEdit* txtFuncaoInicial = nullptr;
    QCheckBox* chkTodos = nullptr;
    QCheckBox* chkModuloAtual = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdConsultar = nullptr;
    QPushButton* cmdLimpar = nullptr;
    QPushButton* cmdFim = nullptr;
    FlexGrid* grdconsulta = nullptr;
    QLabel* lblAtual = nullptr;
    QLabel* lblCorAtual = nullptr;
    QLineEdit* txtArqMatr = nullptr;   // rights table
    QLineEdit* txtArqMenu = nullptr;   // catalogue table
    QLabel* lblComentario = nullptr;   // "lblComentário"

    void search();
    void print();
    void clearFields();
    // The double-click on the selected row; returns the menu popped up, if any.
    QMenu* openSelectedMenu();
    // The main SQL text of a search (pattern already made from the filter).
    QString mainSql(bool restricted, const QString& pattern) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString pattern() const;
    void recheck();
    void printHeader(int page);
    QPointer<QWidget> main_;
    QString resetting_;
    bool rescaled_ = false;
};

void RegisterSharedScreens();

} // namespace kpx
