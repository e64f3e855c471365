#pragma once
// The about box: the program's name and version, the screen activated
// last, and the rebuild of the function catalogue (KPXVMENUSEL) from the
// numbered entries of the main window's menus.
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

// Inserts a catalogue row for each numbered entry of the window that has
// none and updates caption, control name and program title of the others;
// never deletes. Returns false when an error ended the rebuild.
bool RebuildFunctionCatalogue(const MainWindow& window);

} // namespace kpx
