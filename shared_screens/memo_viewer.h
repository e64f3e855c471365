#pragma once
// The memo viewer: a small modal window that shows one long text read from
// the database (the body of an e-mail message...). It only shows.
//
// Entry point: set Session.LookupTitle (the caption) and Session.LookupSql
// (a SELECT whose first column of the first row is the text), then call
// ShowMemoViewer(). The window opens window-modal and returns at once; it
// deletes itself when closed ("&Voltar" or Esc).
#include <QDialog>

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
    // Runs Session.LookupSql and shows its first value, line breaks and
    // other control characters as blanks (a null value shows nothing).
    void load();
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
private:
    bool rescaled_ = false;
};

MemoViewer* ShowMemoViewer(QWidget* parent = nullptr);

} // namespace kpx
