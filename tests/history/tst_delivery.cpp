// Delivery of the history to a real PostgreSQL server that the suite starts
// itself, in a temporary folder, on a Unix socket only, as an unprivileged
// user: entries arrive once each, whether the server was there all along,
// stopped while they were made, or is sent them a second time.
#include "history/historydelivery.h"
#include "history/historystore.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kelvra;
using namespace std::chrono_literals;

namespace {

// The newest server Debian's postgresql package installed.
QString ServerTools()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

// A private server: the server refuses to run as root, so under root it runs as nobody.
class Server
{
public:
    bool Init()
    {
        if (geteuid() == 0 && chown(QFile::encodeName(m_dir.path()).constData(), 65534, 65534) != 0)
            return false;
        return Tool("initdb", {"-D", Data(), "-U", "bench", "--auth=trust", "--no-sync", "-E", "UTF8", "--no-locale"})
            && Start() && Sql("postgres", "CREATE DATABASE kelvraset");
    }
    bool Start()
    {
        m_running = Tool("pg_ctl",
                         {"-D", Data(), "-l", m_dir.filePath("log"), "-w", "-o",
                          QStringLiteral("-k %1 -c listen_addresses='' -F").arg(m_dir.path()), "start"});
        return m_running;
    }
    bool Stop()
    {
        m_running = !Tool("pg_ctl", {"-D", Data(), "-m", "fast", "-w", "stop"});
        return !m_running;
    }
    ~Server()
    {
        if (m_running)
            Stop();
    }
    QString Url() const { return QStringLiteral("postgresql://bench@/kelvraset?host=%1").arg(m_dir.path()); }

    // quiet: a failure is expected now and then, before delivery has made the table.
    bool Sql(const char *database, const QString &statement, QStringList *rows = nullptr, bool quiet = false)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "probe");
            db.setHostName(m_dir.path());
            db.setDatabaseName(QLatin1String(database));
            db.setUserName("bench");
            QSqlQuery query(db);
            ok = db.open() && query.exec(statement);
            while (ok && rows && query.next())
                *rows << query.value(0).toString();
            if (!ok && !quiet)
                qWarning() << db.lastError().text() << query.lastError().text();
        }
        QSqlDatabase::removeDatabase("probe");
        return ok;
    }

private:
    QString Data() const { return m_dir.filePath("data"); }
    bool Tool(const char *name, const QStringList &arguments)
    {
        const QString tool = ServerTools() + QLatin1Char('/') + QLatin1String(name);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (geteuid() == 0)
            process.start("setpriv",
                          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", tool} + arguments);
        else
            process.start(tool, arguments);
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/kelvra-pg-XXXXXX")}; // short: a socket's path is at most 107 bytes
    bool m_running = false;
};

DeliverySchedule Quick()
{
    DeliverySchedule schedule;
    schedule.firstRetry = 50ms;
    schedule.longestRetry = 200ms;
    return schedule;
}

} // namespace

class TestDelivery : public QObject
{
    Q_OBJECT

    std::unique_ptr<Server> m_server;

    QStringList OnServer(const QString &bench)
    {
        QStringList uuids;
        m_server->Sql("kelvraset",
                      QStringLiteral("SELECT uuid FROM history_entry WHERE bench = '%1' ORDER BY uuid").arg(bench),
                      &uuids, true);
        return uuids;
    }

private slots:
    void initTestCase()
    {
        if (ServerTools().isEmpty())
            QSKIP("Debian's postgresql package is not installed");
        m_server = std::make_unique<Server>();
        QVERIFY(m_server->Init());
    }

    void delivery_data()
    {
        QTest::addColumn<bool>("stopped");   // the server is down while entries are made
        QTest::addColumn<bool>("sentAgain"); // the file forgot what it delivered
        QTest::addColumn<bool>("anew");      // the file was set aside and a new one started
        QTest::newRow("server up") << false << false << false;
        QTest::newRow("server stopped while entries are made") << true << false << false;
        QTest::newRow("sent again, held once") << false << true << false;
        QTest::newRow("a new file after a damaged one") << false << false << true;
    }

    void delivery()
    {
        QFETCH(bool, stopped);
        QFETCH(bool, sentAgain);
        QFETCH(bool, anew);
        QTemporaryDir dir;
        const QString path = dir.filePath("history.sqlite");
        const QString bench = QString::fromLatin1(QTest::currentDataTag());
        auto store = std::make_unique<HistoryStore>(path);
        QStringList expected;
        auto record = [&](HistoryResult result) {
            HistoryEntry entry = NewHistoryEntry(HistoryOperation::Read);
            entry.bench = bench;
            entry.result = result;
            entry.after.Set(16, reinterpret_cast<const quint8 *>("2026120500000042"), 16);
            if (result == HistoryResult::Unfinished ? store->BeginWrite(entry) : store->Record(entry))
                expected << entry.uuid;
            return entry;
        };
        record(HistoryResult::Complete);
        if (stopped)
            QVERIFY(m_server->Stop());

        auto delivery = std::make_unique<HistoryDelivery>(path, SharedServer::FromUrl(m_server->Url()), Quick());
        QSignalSpy states(delivery.get(), &HistoryDelivery::StateChanged);
        delivery->Start();
        record(HistoryResult::Failure);
        HistoryEntry open = record(HistoryResult::Unfinished);
        expected.removeLast(); // not delivered while its write is under way
        delivery->Nudge();
        if (stopped) {
            QTRY_VERIFY(!states.isEmpty()
                        && states.last().first().value<HistoryDelivery::State>() == HistoryDelivery::State::Waiting);
            record(HistoryResult::Complete);
            QVERIFY(m_server->Start());
        }
        expected.sort();
        QTRY_COMPARE(OnServer(bench), expected);

        open.result = HistoryResult::Complete;
        QVERIFY(store->Finish(open));
        delivery->Nudge();
        expected << open.uuid;
        expected.sort();
        QTRY_COMPARE(OnServer(bench), expected);

        if (anew) { // its first entry numbered as the old file's first was
            store.reset();
            QVERIFY(QFile::rename(path, path + ".damaged"));
            store = std::make_unique<HistoryStore>(path);
            record(HistoryResult::Complete);
            delivery->Nudge();
            expected.sort();
            QTRY_COMPARE(OnServer(bench), expected);
        }
        if (sentAgain) {
            QVERIFY(delivery->Stop());
            QSqlDatabase::database(store->ConnectionName()).exec("DELETE FROM delivered");
            delivery = std::make_unique<HistoryDelivery>(path, SharedServer::FromUrl(m_server->Url()), Quick());
            QSignalSpy delivered(delivery.get(), &HistoryDelivery::Delivered);
            delivery->Start();
            QTRY_COMPARE(delivered.count() ? delivered.first().first().toInt() : 0, int(expected.size()));
            QCOMPARE(OnServer(bench), expected);
        }
        QStringList serial;
        QVERIFY(m_server->Sql("kelvraset",
                              QStringLiteral("SELECT encode(after_bytes, 'escape') FROM history_entry"
                                             " WHERE uuid = '%1'")
                                  .arg(open.uuid),
                              &serial));
        QCOMPARE(serial, QStringList{"2026120500000042"});
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("parsed"); // host|port|database|user|password|options|target, or the refusal
        QTest::newRow("host") << "postgresql://bench@server/kelvraset"
                              << "server|-1|kelvraset|bench|||postgresql://bench@server/kelvraset";
        QTest::newRow("password kept out of the target")
            << "postgres://be%20nch:s%3Acret@server:5433/kelvraset?sslmode=require&password=x"
            << "server|5433|kelvraset|be nch|x|sslmode='require'|postgres://be nch@server:5433/kelvraset?sslmode=require";
        QTest::newRow("Unix socket") << "postgresql://bench@/kelvraset?host=/run/postgresql&port=5433"
                                     << "/run/postgresql|5433|kelvraset|bench|||"
                                        "postgresql://bench@/kelvraset?host=/run/postgresql&port=5433";
        QTest::newRow("quote in an option")
            << "postgresql://@h/db?application_name=it's"
            << "h|-1|db|||application_name='it\\'s'|postgresql://@h/db?application_name=it's";
        QTest::newRow("no database") << "postgresql://bench@server"
                                     << "refused";
        QTest::newRow("another scheme") << "mysql://bench@server/kelvraset"
                                        << "refused";
        QTest::newRow("option that would end the options") << "postgresql://h/db?sslmode=a;b"
                                                           << "refused";
    }

    void serverAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, parsed);
        const SharedServer server = SharedServer::FromUrl(url);
        QCOMPARE(server.IsValid() ? QStringList({server.host, QString::number(server.port), server.database,
                                                 server.user, server.password, server.options.join(';'), server.target})
                                        .join('|')
                                  : QString("refused"),
                 parsed);
    }

    // A server that takes the connection and never answers holds up no exit.
    void exitWhileConnectHangs()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/kelvra-mute-XXXXXX"));
        // Connections queue up at a socket that nobody accepts from.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(dir.filePath(".s.PGSQL.5432")).constData(),
                 sizeof address.sun_path);
        const int mute = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(bind(mute, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(mute, 4) == 0);
        DeliverySchedule schedule = Quick();
        schedule.connectTimeoutSeconds = 60;
        auto delivery = std::make_unique<HistoryDelivery>(
            dir.filePath("history.sqlite"),
            SharedServer::FromUrl(QStringLiteral("postgresql://bench@/kelvraset?host=%1").arg(dir.path())), schedule);
        delivery->Start();
        pollfd waiting{mute, POLLIN, 0};
        QTRY_VERIFY(poll(&waiting, 1, 0) == 1);
        QElapsedTimer stopping;
        stopping.start();
        QVERIFY(!delivery->Stop());
        delivery.reset();
        QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
        ::close(mute); // the connect fails at once, and the worker left behind ends
    }
};

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
