// The programs' restart with the C library's large pages: the same process
// goes on with the same arguments and environment, the user's own settings
// of the library kept, and it restarts once only.
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app_setup.h"

namespace {
const char kProbe[] = "--large-pages-probe";
const char kRuns[] = "KPX_TEST_PROBE_RUNS";

// The probe: counts its starts in a file, then prints its process, its
// name, its setting and its arguments, one to a line.
int RunProbe(int argc, char** argv) {
    if (const char* runs = std::getenv(kRuns)) {
        if (FILE* f = std::fopen(runs, "a")) {
            std::fputs("start\n", f);
            std::fclose(f);
        }
    }
    kpx::UseLargeMemoryPages(argv);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    char name[64] = "";
    if (FILE* f = std::fopen("/proc/self/comm", "r")) {
        if (!std::fgets(name, sizeof name, f)) name[0] = '\0';
        std::fclose(f);
    }
    name[std::strcspn(name, "\n")] = '\0';
    std::printf("%d\n%s\n%s\n", int(getpid()), name, tunables ? tunables : "(none)");
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
}
} // namespace

class TestLargePages : public QObject {
    Q_OBJECT
private slots:
    void restartKeepsProcessArgumentsAndSettings_data() {
        QTest::addColumn<QString>("had");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QString() << QStringLiteral("glibc.malloc.hugetlb=1");
        QTest::newRow("user's other setting kept") << QStringLiteral("glibc.malloc.arena_max=2")
                                                   << QStringLiteral("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
        QTest::newRow("user's own choice left") << QStringLiteral("glibc.malloc.hugetlb=0")
                                                << QStringLiteral("glibc.malloc.hugetlb=0");
    }
    void restartKeepsProcessArgumentsAndSettings() {
        QFETCH(QString, had);
        QFETCH(QString, expected);
        QFile modes(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!modes.open(QIODevice::ReadOnly) || modes.readAll().contains("[never]"))
            QSKIP("the system gives no large pages: the program is not restarted");
        QTemporaryDir dir;
        const QString runs = dir.filePath(QStringLiteral("runs"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (!had.isEmpty()) env.insert(QStringLiteral("GLIBC_TUNABLES"), had);
        env.insert(QString::fromLatin1(kRuns), runs);
        const QStringList args = {QString::fromLatin1(kProbe), QStringLiteral("a b"), QString(),
                                  QStringLiteral("ção")};
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(p.waitForStarted());
        const qint64 pid = p.processId();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY(out.size() >= 6);
        QCOMPARE(out[0].toLongLong(), pid);  // the same process, restarted in place
        // under its own name, as ps and pkill know it (the kernel keeps 15 bytes)
        QCOMPARE(out[1], QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));
        QCOMPARE(out[2], expected);
        QCOMPARE(out.mid(3, 3), args.mid(1));
        QFile counted(runs);
        QVERIFY(counted.open(QIODevice::ReadOnly));
        const int starts = int(counted.readAll().count("start"));
        QCOMPARE(starts, expected == had ? 1 : 2);  // restarted once, or not at all
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kProbe) == 0) return RunProbe(argc, argv);
    QCoreApplication app(argc, argv);
    TestLargePages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_large_pages.moc"
