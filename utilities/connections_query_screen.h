#pragma once
// "Consulta Conexões Ativas": the register of active connections for a
// range of users and of application codes, each user's connections the
// latest first (the user's registration number and name on the first of
// them only), with the number of connections and of users below the grid.
// Connections of users missing from the user table are not listed. The
// list can be printed and exported; the screen only reads.
#include "query_screen.h"

class QLineEdit;

namespace kpx {

class ConnectionsQueryScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit ConnectionsQueryScreen(QWidget* parent = nullptr);

    CodeRange* users() const { return users_; }
    CodeRange* applications() const { return applications_; }
    // "Nº de conexões" and "Nº de usuários".
    QLineEdit* lblTotalConexao = nullptr;
    QLineEdit* lblTotalUsuario = nullptr;

    QString existenceSql() const;
    QString mainSql() const;

protected:
    int listKeys() override;
    void fillResult() override;
    void showResult() override;
    void clearMore() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString ranges() const;
    void put(int row, int col, const QString& text, int alignment = 1);
    void exportList();

    CodeRange* users_ = nullptr;
    CodeRange* applications_ = nullptr;
};

} // namespace kpx
