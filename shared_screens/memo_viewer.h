#pragma once
// The memo viewer: a small modal window that shows one long text read from
// the database (the body of an e-mail message...). It only shows.
//
// Entry point: ShowMemoViewer({caption, SELECT whose first column of the
// first row is the text}, parent). The window opens window-modal and returns at once; it
// deletes itself when closed ("&Voltar" or Esc).
#include <QDialog>

#include "session.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kpx {

class MemoViewer : public QDialog {
    Q_OBJECT
public:
    explicit MemoViewer(QWidget* parent = nullptr);
    QPlainTextEdit* txtObservacoes = nullptr;  // "txtObservações"
    QPushButton* cmdFim = nullptr;
    QLabel* lblComentario = nullptr;           // "lblComentário"
    // Runs the lookup's SELECT and shows its first value, line breaks and
    // other control characters as blanks (a null value shows nothing).
    void load(const Lookup& lookup);
    // Shows a text with its own lines (a document): the window opens wide
    // enough that none of them is wrapped.
    void showText(const QString& text);
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
private:
    // Widens the window (within the screen) so that no line of the text
    // is wrapped: a document's lines are laid out by their writer.
    void fitWidthToLines();
    bool rescaled_ = false;
    bool keepLines_ = false;  // a document shown with its own lines
};

MemoViewer* ShowMemoViewer(const Lookup& lookup, QWidget* parent = nullptr);

// Shows a text that is not read from the database (a help document the
// desktop cannot open), its lines kept, in a viewer of its own.
MemoViewer* ShowTextInMemoViewer(const QString& caption, const QString& text, QWidget* parent = nullptr);
// Makes the memo viewer the program's viewer of help documents.
void InstallMemoHelpViewer();

} // namespace kpx
