#include "testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlError>
#include <QtTest>

#include <QRadioButton>
#include <QTableView>

#include "currency.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "demo_data.h"
#include "schema.h"
#include "session.h"

namespace kpx::test {

QString engineKind() {
    const QString e = qEnvironmentVariable("KPX_TEST_ENGINE").toUpper();
    return e == QLatin1String("POSTGRESQL") ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE");
}

static QString withDatabase(QString cs, const QString& name) {
    static const QRegularExpression re(QStringLiteral("(?i)(^|;)\\s*Database\\s*=[^;]*"));
    if (re.match(cs).hasMatch()) cs.replace(re, QStringLiteral("\\1Database=") + name);
    else cs += QStringLiteral(";Database=") + name;
    return cs;
}

TempDatabase::TempDatabase() {
    if (engineKind() == QLatin1String("SQLITE")) {
        connect_ = QStringLiteral("DRIVER={SQLite3};Database=") + dir_.filePath(QStringLiteral("test.db"));
        return;
    }
    const QString server = qEnvironmentVariable("KPX_TEST_PG");
    if (server.isEmpty())
        qFatal("KPX_TEST_PG is not set: the PostgreSQL run needs a server (the test script starts one)");
    static QAtomicInt n;
    pgName_ = QStringLiteral("kpxt_%1_%2").arg(QCoreApplication::applicationPid()).arg(n.fetchAndAddRelaxed(1));
    auto admin = Database::open(server);
    QSqlQuery q(admin->handle());
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName_);
    if (!q.exec(QStringLiteral("CREATE DATABASE ") + pgName_ +
                QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")))
        qFatal("cannot create test database: %s", qPrintable(q.lastError().text()));
    connect_ = withDatabase(server, pgName_);
}

TempDatabase::~TempDatabase() {
    if (Session.AppDatabase && Session.AppDatabase->connectionName().size()) {
        Session.AppDatabase.reset();
    }
    if (!pgName_.isEmpty()) {
        try {
            auto admin = Database::open(qEnvironmentVariable("KPX_TEST_PG"));
            QSqlQuery q(admin->handle());
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName_ + QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
}

std::unique_ptr<Database> TempDatabase::open() const { return Database::open(connect_); }

void TempDatabase::createSchema() const {
    auto db = open();
    db::CreateSchema(*db);
}

void TempDatabase::makeSession() {
    Session.AppDatabase = std::shared_ptr<Database>(open().release());
    Session.ConnectString = connect_;
    Session.DatabaseKind = kind();
    Session.DecimalPoint = QStringLiteral(".");
}

void scriptDialogs(const QString& pdfFile) {
    MsgBox::setScripted(true);
    MsgBox::clearLog();
    PrintDialog::setScripted(true, pdfFile);
}

std::unique_ptr<TempDatabase> DemoSession(quint64 seed, const QString& user) {
    auto tdb = std::make_unique<TempDatabase>();
    {
        auto db = tdb->open();
        db::DemoOptions o;
        o.seed = seed;
        db::GenerateDemoData(*db, o);
    }
    tdb->makeSession();
    Session.UserMatricula = user.leftJustified(15);
    Session.CompanyName = QStringLiteral("EMPRESA DEMO");
    return tdb;
}

void TypeDate(MaskEdit* box, const QString& digits) {
    box->setFocus();
    box->clearValue();
    box->setCursorPosition(0);
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Return);
}

void ClickOption(QWidget* screen, const QString& name, int i) {
    auto* b = screen->findChild<QRadioButton*>(name + QLatin1Char('_') + QString::number(i));
    if (!b) QFAIL(qPrintable(QStringLiteral("no option ") + name));
    b->click();
}

void DoubleClickRow(FlexGrid* g, int row) {
    g->sync();
    if (g->cellRect(row, 0).isEmpty()) {  // scrolled into sight only when out of it
        g->setTopRow(row);
        g->sync();
    }
    // The view that shows the cell (the fixed column's own, or the main one).
    const QPoint at = g->cellRect(row, 0).center();
    QWidget* target = g->childAt(at);
    if (!target) target = g->view()->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
}

qint64 ShownWhole(const QString& shown) {
    QString t = shown;
    t.remove(QLatin1Char('.')).remove(QLatin1Char(' ')).remove(QLatin1Char('%'));
    return t.toLongLong();
}

qint64 WholeUnits(Database& db, const QString& sql) {
    const auto v = db.scalar(sql);
    if (!v || v->isNull()) return 0;
    const qint64 raw = Currency::fromVariant(*v).raw();
    return raw >= 0 ? (raw + 5000) / 10000 : (raw - 5000) / 10000;
}

} // namespace kpx::test
