#pragma once
// The connection dialog: picks a connection file (volume, folder, file)
// and rewrites its three values (server kind, connect text, decimal mark).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kpx::launcher {

class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget* owner = nullptr);

    // The folder whose connection files are listed; an unreadable one is
    // reported and the dialog goes back to the programs' folder.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    // Double-click on a file of the list: its values into the boxes.
    void loadFile(const QString& name);
    // "Altera": the three boxes written into the file loaded last.
    bool save();
    bool validateFields();
    QString loadedFile() const { return loadedFile_; }

    QComboBox* DriveLocal;
    QListWidget* DirLocal;
    QLabel* lblPasta;
    QListWidget* FileLocal;
    QLineEdit* txtServidor;
    QLineEdit* txtConexao;
    QLineEdit* txtIndicativo;
    QLabel* lblComentario;
    QPushButton* cmdAltera;
    QPushButton* cmdFim;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void boxEnter(QLineEdit* box);
    QString folder_;
    QString loadedFile_;
};

} // namespace kpx::launcher
