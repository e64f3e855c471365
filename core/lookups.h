#pragma once
// Names of codes and small text helpers every screen calls.
//
// Description lookups: each returns the trimmed description of the code
// (null when the stored description is null), or an empty text when the
// code is not found. A lookup whose query fails shows the common error box
// and gives an empty text: a failure is never shown as a blank name. Every
// code enters the SQL text through SqlQuote: an apostrophe in a code finds
// the code with the apostrophe and never changes the statement.
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace kpx {

// How a look-up names its code.
enum class NameMode {
    Short,     // the abbreviated name: a partner's AEMPR_NOME_ABREV, a family's DESCABREVFAM, a company's NOMEABREV
    Full,      // the full name: a partner's AEMPR_RAZAO_SOCIAL, a family's DESCFAMILIA, a company's NOME
    CnpjRoot,  // partners only: the short name of a customer group, the first partner whose CNPJ starts with the code
};

// The kinds of partner of the partner master, each stored as one letter
// (AEMPR_TIPO). Partner codes read from rows carry the letter as stored.
enum class PartnerKind { Supplier, Customer, Carrier, Representative, Other };
// "F", "C", "T", "R" or "O".
QString PartnerKindCode(PartnerKind kind);

QString GetMarketName(const QString& market);
QString GetItemName(const QString& item);
QString GetDestinationName(const QString& typeOfSale);
QString GetRouteName(const QString& route);
QString GetZoneName(const QString& zone);
QString GetStatusName(const QString& status);
QString GetStateName(const QString& state);
QString GetInvoiceTypeName(const QString& noteType);
// The region is compared blank-padded to 15.
QString GetRegionName(const QString& region);
// The full description or (any other mode) the abbreviated one.
QString GetMaterialFamilyName(const QString& family, NameMode mode);
QString GetSalesFamilyName(const QString& family, NameMode mode);
// The delivery route of a partner.
QString GetPartnerRoute(const QString& partnerKind, const QString& partnerCode);
// The company name (full) or (any other mode) the abbreviated name. The code is trimmed.
QString GetRepresentativeName(const QString& code, NameMode mode);
// As GetRepresentativeName for a partner of any kind (its stored letter);
// NameMode::CnpjRoot finds the first partner of the kind whose CNPJ root
// starts with the given digits.
QString GetPartnerName(const QString& kind, const QString& code, NameMode mode);
QString GetPartnerName(PartnerKind kind, const QString& code, NameMode mode);

// Every name of one kind of code read with one statement, for a screen that
// names thousands of keys (one statement rather than one per key). The
// statement brings CODIGO and NOME ordered by code, then name, as the
// look-up of one code orders its rows: a code's first row is its name,
// trimmed, empty for a code with no row or no name. Codes are compared
// without trailing blanks. `read` is false when the statement failed: the
// caller then looks names up one by one, each reporting its own failure.
class NameList {
public:
    bool read(const QString& sql);
    bool isRead() const { return read_; }
    QString name(const QString& code) const;

    // The statement of the partner look-ups above, for every code at once.
    static QString partnersSql(const QString& kind, NameMode mode);

private:
    QHash<QString, QString> names_;
    bool read_ = false;
};

// Names of the keys a screen lists, cached by kind and code: the first
// codes of a kind are looked up one by one (a short result costs a few
// statements); past `kLookupsBeforeList` codes the kind's whole list is
// read with one statement and serves the rest. Should that statement
// fail, the look-ups go on one by one.
class NameCache {
public:
    static constexpr int kLookupsBeforeList = 50;
    QString name(const QString& kind, const QString& code, const std::function<QString()>& lookup,
                 const std::function<QString()>& listSql);
    void clear();

private:
    struct Kind {
        int lookups = 0;
        bool listTried = false;
        NameList list;
    };
    QHash<QString, Kind> kinds_;
    QHash<QString, QString> names_;  // by kind, a tab and code
};

// The name of a company of the group as stored (not trimmed): the full
// name or (any other mode) the abbreviated one. A failure shows the error
// box with "Erro obtendo nome da empresa: " and the code.
QString GetGroupCompanyName(const QString& company, NameMode mode);


// The earliest planned delivery day ('YYYYMMDD') of an order among the
// delivery lines its key counts: "PVA" open, "PVE" concluded, "PVT" all, a
// number 1 to 5 without cancelled and concluded lines, any other number
// without cancelled lines. Empty when none. Another key, or a failure,
// shows the error box with "Erro obtendo data prevista. Empresa/Unidade/Pedido: ...".
QString GetOrderForecastDate(const QString& company, const QString& unit, const QString& order,
                             const QString& key);

// Every apostrophe becomes a blank (the length is kept); the argument too.
QString StripQuotes(QString& text);
// Every "&" removed (menu captions without their access keys); the argument too.
QString StripAmpersands(QString& text);
// Every character below 32 becomes a blank (the length is kept); the argument too.
QString ControlCharsToBlanks(QString& text);
// "123456789-01" from the 11 digits of a CPF.
QString FormatCpf(const QString& digits);
// "12.345.678/0001-95" from the 15 characters of a stored CNPJ ("0" + 14 digits).
QString FormatCnpj(const QString& stored);
// The last day of the date's month.
QDate LastDayOfMonth(const QDate& date);

} // namespace kpx
