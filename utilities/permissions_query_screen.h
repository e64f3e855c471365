#pragma once
// "Consulta Autorizações a Funções": the function permissions of a range of
// companies, users and function codes, listed by user and, within a user,
// by company, each group closed by its count of functions. A function the
// catalogue does not hold is listed with a blank description and module;
// a catalogue caption with an access key ("&") is shown underlined without
// it and printed with "* " in front. Permissions of users missing from the
// user table are not listed. The screen only reads.
//
// Like the other administration screens of the utilities program it lists
// every company of the group: whoever may open it may grant any of them.
#include "query_screen.h"

namespace kpx {

class Recordset;

class PermissionsQueryScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit PermissionsQueryScreen(QWidget* parent = nullptr);

    CodeRange* companies() const { return companies_; }
    CodeRange* users() const { return users_; }
    CodeRange* functions() const { return functions_; }

    // The statements of a run (the boxes as the checks left them).
    QString existenceSql() const;
    QString mainSql() const;

protected:
    int listKeys() override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString ranges() const;
    void userRow(const QString& user, const QString& name);
    void companyRow(const QString& company);
    void functionRow(const Recordset& rs);
    void countRow(qint64 count);

    CodeRange* companies_ = nullptr;
    CodeRange* users_ = nullptr;
    CodeRange* functions_ = nullptr;
};

} // namespace kpx
