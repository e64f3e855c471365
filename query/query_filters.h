#pragma once
// The filter pieces of a query screen: code ranges, the date or month
// period, option groups and the order status boxes. A screen declares them
// through QueryScreen (addCodeRange, addDateRange, ...), which owns them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <vector>

#include "lookups.h"
#include "text.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kpx {

class MaskEdit;
class QueryScreen;

// Filter pieces (declared by the screen, owned by the QueryScreen).

// What F2 opens on a range's code boxes: the range's pick list, or the
// partner search (which writes the chosen partner back) with no kind
// ticked, with "Clientes" ticked or with "Representantes" ticked.
enum class F2Search { PickList, Partners, Customers, Representatives };
// The kinds the partner search opens with ticked.
QList<PartnerKind> TickedKinds(F2Search search);

class CodeRange;

// A range bound as a quoted SQL literal takes it: apostrophes blanked,
// padded or cut to the width, then escaped. Only the conditions builder
// reads it (SqlConditions::range), so it is never escaped a second time:
// it does not turn into a QString, and `value(column, range->from())` does
// not compile.
class EscapedValue {
public:
    EscapedValue() = default;
    // Two bounds read one after the other as one value (a partner's kind and code).
    EscapedValue operator+(const EscapedValue& next) const { return EscapedValue(text_ + next.text_); }

private:
    friend class CodeRange;
    friend class SqlConditions;
    explicit EscapedValue(QString escaped) : text_(std::move(escaped)) {}
    QString text_;
};

// The SELECT a pick list reads (empty: no list): a fixed text, or one
// written from the screen's other boxes each time the list opens (the
// companies' pick lists of screens whose lists follow the company range).
//   .pickSql = QStringLiteral("SELECT ...")
//   .pickSql = [this] { return familyPickSql(); }
class PickSql {
public:
    PickSql() = default;
    PickSql(QString sql) : fixed_(std::move(sql)) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<QString, F>>>
    PickSql(F of) : of_(std::move(of)) {}
    QString text() const { return of_ ? of_() : fixed_; }
    bool isEmpty() const { return text().isEmpty(); }
    operator QString() const { return text(); }

private:
    QString fixed_;
    std::function<QString()> of_;
};

// A pick list's title, written the same way (a list whose subject follows
// another box, the families of the kind chosen).
using PickTitle = PickSql;

// A range of codes typed in two boxes "txt<Stem>Inicial" / "txt<Stem>Final",
// declared whole: its boxes, texts, checks and what F2 opens.
struct CodeRangeSpec {
    QString stem;                 // "Empresa", "ZonaAtuação", ...
    QString caption;              // label beside the boxes
    QString initialDefault;       // design-time texts, restored by "Limpar"
    QString finalDefault;
    int width = 0;                // characters; the values are padded / cut to it (0: as typed)
    QString initialHint;
    QString finalHint;
    QString rangeMessage;         // shown when the initial code sorts after the final one
    bool focusFinalOnError = false;  // the message sends the focus to the final box
    PickTitle pickTitle;          // F2 pick list (empty: none)
    PickSql pickSql;
    bool guardWhileRunning = false;  // refuses the focus while a query runs (company boxes)
    // Codes right-aligned in the width with leading zeros ("7" gives
    // "00007"; a longer code keeps its last characters), not blank-padded.
    bool zeroFill = false;
    // What F2 opens on the boxes.
    F2Search search = F2Search::PickList;
    // The range read before this one as one value (a partner's kind before
    // its code): the order check compares the two boxes of each side
    // joined ("C00100" to "F00050" is in order).
    const CodeRange* keyPrefix = nullptr;
};

// The company range of the analysis screens ("00" to "99", with its hints,
// message and pick list of the session user's companies); `width` 2 pads a
// lone digit ("5 ").
CodeRangeSpec CompanyRangeSpec(int width = 0);

class CodeRange {
public:
    QLineEdit* initial = nullptr;
    QLineEdit* final = nullptr;
    QLabel* label = nullptr;      // the caption beside the boxes
    CodeRangeSpec spec;
    // The values as the SQL texts take them (for SqlConditions::range).
    EscapedValue from() const;
    EscapedValue to() const;
    // True when the first bound does not sort after the last (with the
    // key prefix's boxes before each, when the range declares one).
    bool inOrder() const;
    // As the boxes show them (for report filter lines).
    QString fromText() const;
    QString toText() const;
    // A box's text as the SQL texts take it, before escaping.
    QString cleaned(const QLineEdit* box) const;
};

// The period "txtEntregaInicial" / "txtEntregaFinal": dates (DD/MM/YYYY),
// or months (MM/YYYY) when `months` is set.
struct DateRangeSpec {
    QString caption = QStringLiteral("Data");
    bool months = false;
    std::function<QString()> initialHint;  // chosen when the box gets the focus
    std::function<QString()> finalHint;
    // F2 pick list of months (month boxes): the list's codes are "YYYY/MM",
    // written back into the box as MM/YYYY (empty: no list).
    QString pickTitle;
    PickSql pickSql;
    // The final box's list where it differs from the first's (empty: the
    // same title, the same statement).
    QString finalPickTitle;
    PickSql finalPickSql;
    // Month pairs: Enter on a valid first month writes the month after it
    // into the second box (and the focus moves there).
    bool followingMonth = false;
    // Month pairs: the second month must come after the first (equal
    // months are refused), with this message when it does not.
    bool strictlyLater = false;
    // The message of a second date or month before the first (empty: the
    // pattern's own, "Data final deve ser maior ou igual a data inicial").
    QString orderMessage;
    // Month ranges: the most months a period may span (0: no limit), and
    // the message of a longer one (the focus goes to the second box).
    int maxMonths = 0;
    QString spanMessage;
    // Dates: the message of a typed text that makes no date, for the first
    // and for the second box (empty: the pattern's own, "Data inválida,
    // formato incorreto").
    QString invalidMessage;
    QString finalInvalidMessage;
    // Dates: a blank box passes its check and sets no limit on its side;
    // the two dates are compared only when both are filled.
    bool mayBeBlank = false;
    // The boxes refuse the focus while a query runs.
    bool guardWhileRunning = false;
    // The boxes' names and the caption of the second box.
    QString initialName = QStringLiteral("txtEntregaInicial");
    QString finalName = QStringLiteral("txtEntregaFinal");
    QString untilCaption = QString::fromUtf8("até");
};

class DateRange {
public:
    MaskEdit* initial = nullptr;
    MaskEdit* final = nullptr;
    QLabel* label = nullptr;
    DateRangeSpec spec;
    bool initialError = false;
    bool finalError = false;
    // 'YYYYMMDD' of each box (the text of the SQL literal, without quotes);
    // empty for a blank box.
    QString start() const;
    QString end() const;
    // No digit typed in the box (a blank date of a range that may stay blank).
    bool initialBlank() const;
    bool finalBlank() const;
    // DD/MM/YYYY (or MM/YYYY) as shown.
    QString startShown() const;
    QString endShown() const;
    // 'YYYYMM' of each box (month ranges).
    QString startMonth() const;
    QString endMonth() const;
};

// A year box (mask "####"): a two-digit year gets its century, the box
// shows the four-digit year; checked on Enter and by "Consultar".
struct YearBoxSpec {
    QString name = QStringLiteral("txtAno");
    QString caption = QStringLiteral("Ano");
    QString hint;
    QString message = QString::fromUtf8("Ano inválido, formato incorreto.");
    // F2 pick list of years (codes "YYYY"; empty: none).
    QString pickTitle;
    PickSql pickSql;
};

class YearBox {
public:
    MaskEdit* box = nullptr;
    QLabel* label = nullptr;
    YearBoxSpec spec;
    bool error = false;
    // "YYYY" as checked.
    QString year() const;
};

// A single month box (mask "##/####", value MMYYYY), with the checks of
// the month pairs; F2 lists months as "YYYY/MM", written back as MM/YYYY.
struct MonthBoxSpec {
    QString name = QStringLiteral("txtMes");
    QString caption = QString::fromUtf8("Mês");
    QString hint;
    QString pickTitle;
    PickSql pickSql;
};

class MonthBox {
public:
    MaskEdit* box = nullptr;
    QLabel* label = nullptr;
    MonthBoxSpec spec;
    bool error = false;
    // 'YYYYMM' of the box.
    QString month() const;
    // MM/YYYY as shown.
    QString shown() const;
};

// A check box that re-runs the query while a result is on screen, as the
// option groups do; "Limpar" sets it back to its default.
struct CheckBoxSpec {
    QString name;           // "chkProdutos"
    QString caption;
    bool checkedByDefault = false;
    QString hint;
    // Called after every click (before any re-query).
    std::function<void(bool)> onChange;
};

// A partner range: the kind boxes "txtTipoEmpresaInicial" / "...Final"
// (one character, a blank box read as one blank) and the code boxes
// "txtCódigoEmpresaInicial" / "...Final" (five digits, zero-filled: "12"
// is "00012"). The kinds are checked first, then the kind followed by the
// code ("C00100" to "F00050" is in order); F2 on any of the four opens the
// partner search (`search`), which writes kind and code back.
struct PartnerRangeSpec {
    QString kindCaption = QStringLiteral("Tipo");
    QString codeCaption = QStringLiteral("Empresa");
    QString kindInitial = QStringLiteral("C");
    QString kindFinal = QStringLiteral("C");
    QString codeInitial = QStringLiteral("00000");
    QString codeFinal = QStringLiteral("99999");
    QString kindInitialHint, kindFinalHint, codeInitialHint, codeFinalHint;
    QString kindMessage;   // the initial kind sorts after the final one
    QString codeMessage;   // the initial kind and code sort after the final ones
    // Enter order: initial kind, initial code, final kind, final code; or,
    // with kindsFirst, both kinds then both codes.
    bool kindsFirst = false;
    bool focusFinalOnError = false;  // the messages send the focus to the final box
    F2Search search = F2Search::Customers;
    // F2 on the kind boxes opens `search` too (false: their pick list, none).
    bool searchOnKinds = true;
    bool guardWhileRunning = false;
    // The code boxes' pick list, where `search` is F2Search::PickList.
    QString codePickTitle;
    PickSql codePickSql;
};

struct PartnerRange {
    CodeRange* kinds = nullptr;
    CodeRange* codes = nullptr;
};

// The currency box "txtMoeda": on focus a blank box takes the company's
// default currency; Enter and "Consultar" check it: blank gives "Moeda
// inválida, não pode estar em branco", else the code (apostrophes blanked,
// padded or cut to 5) must be a currency: "Moeda não cadastrada. Verifique
// e corrija". F2 lists the currencies.
struct CurrencyBoxSpec {
    QString name = QStringLiteral("txtMoeda");
    QString caption = QStringLiteral("Moeda");
    QString hint = QString::fromUtf8("Informe o código da moeda para consulta, F2 para Consultar Moedas.");
    QString pickTitle = QStringLiteral("Selecione uma Moeda");
    PickSql pickSql = QStringLiteral("SELECT AMOED_CODIGO as Codigo, AMOED_DESCRICAO as Nome FROM GRLAMOED ORDER BY AMOED_CODIGO ");
    // "Limpar" writes the default currency into the box (else it empties it).
    bool clearToDefault = true;
    bool guardWhileRunning = true;
};

class CurrencyBox {
public:
    QLineEdit* box = nullptr;
    QLabel* label = nullptr;
    CurrencyBoxSpec spec;
    bool error = false;
    // The code as checked: 5 characters, apostrophes blanked.
    QString code() const;
};

// A box of the screen's own in the Enter chain (after the declared
// filters): a text box, or a masked box when `mask` is given. Its check
// runs on Enter and, in validation mode, when "Consultar" checks the
// filters (after the currency); it shows its own message and returns
// false to keep the focus in the box. "Limpar" writes `defaultValue` back.
struct TextBoxSpec {
    QString name;
    QString caption;
    QString mask;           // "###": a masked box (its value is the digits)
    QString defaultValue;
    int maxLength = 0;
    QString hint;
    bool colour = true;     // blue while focused
    bool guardWhileRunning = false;
    std::function<bool()> check;
};

// A print button beside "Consultar", enabled with a result as "Imprimir"
// is. Without an action it prints the screen's report (printTitle ...
// printBody in the common frame); with one, the action runs instead.
struct PrintButtonSpec {
    QString name;
    QString caption;
    QString hint;
    std::function<void()> action;
};

// The SELECT of a month pick list over a view with a 'YYYYMM' column:
// the months as "YYYY/MM" (newest first) of the companies the user may
// see. `companyColumn` empty: every company. `condition`, when given, a
// further condition with no typed value on the view's rows (their kind).
QString MonthPickSql(const QString& view, const QString& monthColumn = QStringLiteral("ANOMES"),
                     const QString& companyColumn = QStringLiteral("EMPRESA"), const QString& condition = QString());

// A month period: "mês/ano" boxes with the hints every month screen
// gives ("Informe o período inicial/final (mês/ano). F2 - Consulta
// período"), F2 listing the months of `pickSql` (empty: no list) under
// `pickTitle`. `until` empty: the second box keeps the pattern's "até".
DateRangeSpec MonthRangeSpec(const QString& caption, const QString& until = QString(),
                             const PickSql& pickSql = PickSql(),
                             const QString& pickTitle = QString::fromUtf8("Selecione um Período a Consultar"));
// A month against the month it is compared with: "Mês a Consultar" and
// "Mês a Comparar", the second strictly later, Enter on the first writing
// the month after it into the second.
DateRangeSpec ComparedMonthsSpec(const PickSql& pickSql);

// An option array in a frame.
struct OptionSpec {
    QString name;                 // "optQuantidade"
    QString frame;                // frame caption
    QStringList captions;
    int defaultIndex = 0;
    QStringList hints;            // one per option; empty: the label is emptied, no focus colour
    // Where the focus goes after a click when no result is on screen
    // (empty: "Consultar").
    QString focusAfter;
    // Called after every recorded choice (e.g. a caption that follows it).
    std::function<void(int)> onChoice;
    // "Limpar" leaves the choice as it is (else: back to defaultIndex).
    bool keptOnClear = false;
};

class OptionGroup {
public:
    QGroupBox* frame = nullptr;
    std::vector<QRadioButton*> buttons;
    OptionSpec spec;
    int index() const { return index_; }    // the form-level value
    int checked() const;                    // the option set on screen (-1: none)
    void set(int i);                        // sets the option without re-query
private:
    friend class QueryScreen;
    int index_ = 0;
};

// "Em Aberto" / "Concluído" of the sales-order screens.
class StatusBoxes {
public:
    QCheckBox* open = nullptr;
    QCheckBox* done = nullptr;
    // 'A', 'E' or 'T'.
    QString code() const;
    // "PVA", "PVE" or "PVT": the drill-down's key.
    QString drillKey() const;
    // " - EM ABERTO", " - CONCLUÍDO" or " - EM ABERTO E CONCLUÍDO".
    QString titleSuffix() const;
};

// The first year a date, month or year box takes.
inline constexpr int kFirstYear = 1900;
// The date of a DDMMYYYY text (invalid when it is none, or before kFirstYear).
QDate DateOfDigits(const QString& ddmmyyyy);
// 'YYYYMMDD' of a DDMMYYYY text, and back.
QString YyyyMmDd(const QString& ddmmyyyy);
QString DdMmYyyy(const QString& yyyymmdd);
// The date typed in a date box (DDMMYYYY, a two-digit year expanded as the
// box expands it), invalid when none.
QDate TypedDate(const QString& value);

} // namespace kpx
