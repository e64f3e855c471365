// What each program does first: Qt's own dialogs speak Portuguese.
#include <QApplication>
#include <QtTest>

#include "program_setup.h"

using namespace kpx;

class TstPrograms : public QObject {
    Q_OBJECT
private slots:
    void qtTextsInPortuguese() {
        // With no translation loaded, Qt gives back the source text. Checked first, this proves
        // that the "Cancelar" found afterwards comes from LoadQtTranslations and was not there
        // from the start.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(LoadQtTranslations(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nome do arquivo:"));
    }
};

QTEST_MAIN(TstPrograms)
#include "tst_programs.moc"
