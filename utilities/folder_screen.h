#pragma once
// The one-row parameter screens that hold folders: the print folder
// (PARAMVIMP) and the two e-mail attachment folders (PARAMVIMPEMAIL).
// "Incluir" only while the table is empty; "Alterar" and "Excluir" act on
// the whole table; "Limpar" loads the row again.
//
// A folder is stored without apostrophes, blank-padded or cut to 80 (on
// "SYBASEANY" with its backslashes doubled first), and it is checked as it
// will be read back: a folder that no longer exists once cut is refused.
#include <QLineEdit>
#include <QStringList>
#include <vector>

#include "entry_screen.h"

namespace kpx {

class FolderScreen : public EntryScreen {
    Q_OBJECT
public:
    struct Folder {
        const char* name;    // "txtLocalAnexos"
        const char* column;  // "LOCALANEXO"
        const char* label;
        const char* hint;
    };
    struct Table {
        QString table;
        std::vector<Folder> folders;
        QString hintIncluir, hintExcluir, hintAlterar;
        QStringList notes;
        QString notesTitle;
        // The write runs the folder's check as Enter does, moving the
        // focus on to the write button (the print folder's screen).
        bool checkAsEnter = false;
    };

    std::vector<QLineEdit*> boxes;

    // The folder as stored, and as a reader gets it back (trimmed).
    static QString storedForm(const QString& typed);
    static QString readBack(const QString& stored);

    void loadFolders();

protected:
    FolderScreen(const Setup& setup, const Table& table);
    void clearFields() override { loadFolders(); }
    QWidget* firstField() const override { return boxes.front(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void check(QLineEdit* box);
    bool checkFolders();
    void write(const std::function<void()>& statements);
    void incluir();
    void alterar();
    void excluir();

    const Table t_;
};

// frmTabImp, "Parâmetros para Impressão".
class PrintParamsScreen : public FolderScreen {
    Q_OBJECT
public:
    PrintParamsScreen();
    QLineEdit* txtLocalAnexos = nullptr;
};

// frmTabImpEmail, "Parâmetros para anexos de Emails".
class EmailParamsScreen : public FolderScreen {
    Q_OBJECT
public:
    EmailParamsScreen();
    QLineEdit* txtLocalEmails = nullptr;
    QLineEdit* txtLocalAnexos = nullptr;
};

} // namespace kpx
