#pragma once
// Export of a query screen's result grid to a text file ("Gera Arquivo da
// Consulta"): delimited (";" by default, with a "sep=" first line when the
// file name holds ".CSV") or fixed-width, the folder of the last file
// remembered per user.
//
// Entry point for the query screens ("&Gera Arq."):
//   OpenExport(this, grdconsulta)
// With fewer than 2 grid rows it says "Dados insuficientes para gerar
// arquivo" and returns null. Otherwise it opens the export window as a
// child window of the main window (a top-level window when there is none)
// and returns at once. While that window is open, a second call (from any
// screen) only brings it forward: it keeps the screen and grid it was
// opened for, and closes when that screen goes. The grid is read when the user generates the file; two
// screens, known by their objectName (frmConFatCrf, frmConFatFcc), get an
// empty line in place of their first heading row.
//
// WriteGridFile is the file writer itself (streams row by row).
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class FlexGrid;

struct GridFileOptions {
    bool delimited = true;
    QString delimiter = QStringLiteral(";");
    bool removeAccents = false;
    QString sourceForm;  // objectName of the screen the grid belongs to
};

// Writes every row of the grid (heading rows included, a merged heading's
// text in each cell it spans as the grid holds it; hidden columns skipped)
// to the file, CR LF after each line, Windows-1252 text:
// - delimited: each cell followed by the delimiter; a cell holding the
//   delimiter, a double quote or a line break is enclosed in double quotes
//   with its quotes doubled, as spreadsheet programs read it;
// - fixed-width: each cell in Int(width / 100) + 4 characters, left-aligned
//   cells (alignment 1) padded on the right or cut to their first
//   characters, any other alignment padded on the left or cut to the last.
// Leaves the grid's current cell on its last cell. Raises KpxError 75 when
// the file cannot be created (no permission, a folder's name), 76 when its
// folder does not exist, 61 when writing fails (e.g. a full disk). The
// file takes the target's place only once wholly written: a failure leaves
// an earlier file as it was.
void WriteGridFile(FlexGrid& grid, const QString& fileName, const GridFileOptions& options);

class ExportGrid : public QWidget {
    Q_OBJECT
public:
    ExportGrid(QWidget* sourceScreen, FlexGrid* grid, QWidget* parent = nullptr);
    ~ExportGrid() override;

    QLineEdit* txtArqLog = nullptr;
    QCheckBox* chkSemAcento = nullptr;
    QCheckBox* chkDelimitar = nullptr;
    QLineEdit* txtDelimitador = nullptr;
    QPushButton* cmdIncluir = nullptr;
    QPushButton* cmdLimpar = nullptr;
    QPushButton* cmdFim = nullptr;
    QLabel* lblComentario = nullptr;  // "lblComentário"

    QWidget* sourceScreen() const { return source_; }
    // The file dialog (double-click or Enter in the file name).
    void chooseFile();
    // Enter in the delimiter box (validation = on behalf of the export).
    void checkDelimiter(bool validation = false);
    // "&Gera Arquivo".
    void exportFile();
    // "&Limpar".
    void clearFields();
    // The window that is open now, if any.
    static ExportGrid* current();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void focusStep();
    void closeWindow();
    QPointer<QWidget> source_;
    QPointer<FlexGrid> grid_;
    QString initialFolder_;
    bool delimiterError_ = false;
    bool rescaled_ = false;
};

ExportGrid* OpenExport(QWidget* sourceScreen, FlexGrid* grid);

} // namespace kpx
