#pragma once
// The about box: the program's name and version, the screen activated
// last, and its button that rebuilds the function catalogue
// (RebuildFunctionCatalogue, menu_table.h).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class MainWindow;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(MainWindow* mainWindow, QWidget* parent = nullptr);
    QLabel* lblProduto = nullptr;
    QLabel* lblVersao = nullptr;
    QLabel* lblModulo = nullptr;
    QLineEdit* txtDescricao = nullptr;
    QLineEdit* txtPrograma = nullptr;
    QPushButton* cmdCarga = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    MainWindow* main_;
    bool rescaled_ = false;
};

} // namespace kpx
