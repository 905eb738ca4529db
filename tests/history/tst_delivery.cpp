// Delivery of the history to a real PostgreSQL server that the suite starts
// itself, set up as an administrator sets up a workshop's: entries arrive
// once each, whether the server was there all along, stopped while they
// were made, or is sent them a second time, and whatever names the server.
#include "history/historydelivery.h"
#include "history/historystore.h"
#include "history/workshopreader.h"
#include "support/privateserver.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kelvra;
using namespace std::chrono_literals;
using kelvra::testing::MuteServer;
using kelvra::testing::PrivateServer;

namespace {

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

    std::unique_ptr<PrivateServer> m_server;

    QStringList OnServer(const QString &bench)
    {
        QStringList uuids;
        m_server->Sql("kelvraset",
                      QStringLiteral("SELECT uuid FROM history_entry WHERE bench = '%1' ORDER BY uuid").arg(bench),
                      &uuids);
        return uuids;
    }

private slots:
    void initTestCase()
    {
        if (kelvra::testing::ServerTools().isEmpty())
            QSKIP("Debian's postgresql package is not installed");
        m_server = std::make_unique<PrivateServer>();
        QVERIFY(m_server->Init(KELVRA_WORKSHOP_SQL));
    }

    void delivery_data()
    {
        QTest::addColumn<bool>("stopped"); // the server is down while entries are made
        QTest::addColumn<QString>("then"); // how delivery starts again: what it must send
        QTest::addColumn<bool>("anew");    // the file was set aside and a new one started
        QTest::newRow("server up") << false << "" << false;
        QTest::newRow("server stopped while entries are made") << true << "" << false;
        QTest::newRow("forgotten what was sent: sent again, held once") << false << "forgotten" << false;
        QTest::newRow("another option in the URL: nothing sent again") << false << "option" << false;
        QTest::newRow("recorded by an older version: nothing sent again") << false << "older" << false;
        QTest::newRow("a new file after a damaged one") << false << "" << true;
    }

    void delivery()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, then);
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
        QSignalSpy states(delivery.get(), &HistoryDelivery::StatusChanged);
        delivery->Start();
        record(HistoryResult::Failure);
        HistoryEntry open = record(HistoryResult::Unfinished);
        expected.removeLast(); // not delivered while its write is under way
        delivery->Nudge();
        if (stopped) {
            // The two finished entries wait, and the person is told why.
            const auto waiting = [&] { return states.last().first().value<DeliveryStatus>(); };
            QTRY_VERIFY(!states.isEmpty() && waiting().state == DeliveryState::Waiting && waiting().waiting == 2);
            QCOMPARE(waiting().why, QString("server not reachable"));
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
        if (!then.isEmpty()) {
            QVERIFY(delivery->Stop());
            QSqlDatabase local = QSqlDatabase::database(store->ConnectionName());
            QString url = m_server->Url();
            if (then == "forgotten")
                local.exec("DELETE FROM delivered");
            else if (then == "older") // the URL without its password, as an older version kept it
                local.exec(QString("UPDATE delivered SET target = '%1'").arg(QString(url).remove(":S3cr3t-pw")));
            else
                url += "&application_name=bench&sslmode=disable";
            delivery = std::make_unique<HistoryDelivery>(path, SharedServer::FromUrl(url), Quick());
            QSignalSpy delivered(delivery.get(), &HistoryDelivery::Delivered);
            QSignalSpy passed(delivery.get(), &HistoryDelivery::Passed);
            delivery->StartOnce();
            QTRY_COMPARE(passed.count(), 1);
            QCOMPARE(delivered.count() ? delivered.first().first().toInt() : 0,
                     then == "forgotten" ? int(expected.size()) : 0);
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
        // host|port|database|user|password|options|key, or why it was refused
        QTest::addColumn<QString>("parsed");
        QTest::newRow("host") << "postgresql://bench@server/kelvraset"
                              << "server|-1|kelvraset|bench|||server:5432/kelvraset";
        QTest::newRow("password kept out of the key")
            << "postgres://be%20nch:s%3Acret@server:5433/kelvraset?sslmode=require&password=x"
            << "server|5433|kelvraset|be nch|x|sslmode='require'|server:5433/kelvraset";
        QTest::newRow("Unix socket") << "postgresql://bench@/kelvraset?host=/run/postgresql&port=5433"
                                     << "/run/postgresql|5433|kelvraset|bench|||/run/postgresql:5433/kelvraset";
        QTest::newRow("quote in an option") << "postgresql://@h/db?application_name=it's"
                                            << "h|-1|db|||application_name='it\\'s'|h:5432/db";
        QTest::newRow("a service names the server")
            << "postgresql:///?service=workshop" << "|-1||||service='workshop'|/run/pg:5433/kelvraset";
        QTest::newRow("the URL's database before the service's")
            << "postgresql:///other?service=workshop" << "|-1|other|||service='workshop'|/run/pg:5433/other";
        QTest::newRow("no database, password masked")
            << "postgresql://bench:S3cr3t-pw@server"
            << "The history server postgresql://bench:****@server names no database.";
        QTest::newRow("another scheme, password masked")
            << "postgresq://bench:S3cr3t-pw@/kelvraset"
            << "The history server postgresq://bench:****@/kelvraset is not a postgresql:// address.";
        QTest::newRow("a bad escape, password masked")
            << "postgresql://bench:S3cr3t-pw@/kel%zzvraset"
            << "The history server postgresql://bench:****@/kel%zzvraset cannot be read: a character in it is not "
               "allowed in an address, or a % is not followed by two hex digits.";
        QTest::newRow("a password item, masked") << "postgresql://server?password=S3cr3t-pw"
                                                 << "The history server postgresql://server?password=**** names "
                                                    "no database.";
        QTest::newRow("a service listed nowhere")
            << "postgresql:///?service=none"
            << "The history server's service none is listed in no pg_service.conf, or names no dbname.";
        QTest::newRow("option that would end the options")
            << "postgresql://h/db?sslmode=a;b" << "The history server's option sslmode cannot be used.";
    }

    void serverAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, parsed);
        QTemporaryDir dir;
        QFile services(dir.filePath("pg_service.conf"));
        QVERIFY(services.open(QIODevice::WriteOnly));
        services.write("# the workshop\n[other]\ndbname=no\n[workshop]\nhost=/run/pg\nport = 5433\ndbname=kelvraset\n");
        services.close();
        qputenv("PGSERVICEFILE", services.fileName().toLocal8Bit());
        const SharedServer server = SharedServer::FromUrl(url);
        qunsetenv("PGSERVICEFILE");
        QCOMPARE(server.IsValid() ? QStringList({server.host, QString::number(server.port), server.database,
                                                 server.user, server.password, server.options.join(';'), server.key})
                                        .join('|')
                                  : server.error,
                 parsed);
    }

    // A page of the workshop view: the server's page and this bench's
    // undelivered entries, newest first, each once, at most the limit.
    void workshopPage_data()
    {
        QTest::addColumn<QString>("server"); // entries by minute:uuid, newest first
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("before"); // the cursor, or empty for the first page
        QTest::addColumn<QString>("page");   // what the page shows, and "+" when more follow
        QTest::newRow("a local one between the server's") << "9:a 5:c" << "6:y" << "" << "9:a 6:y 5:c";
        QTest::newRow("one on both sides shown once") << "9:a 7:b" << "7:b 3:z" << "" << "9:a 7:b 3:z";
        QTest::newRow("same minute: by uuid") << "5:b" << "5:c 5:a" << "" << "5:c 5:b 5:a";
        QTest::newRow("full page: older local ones wait") << "9:a 8:b 7:c" << "6:x" << "" << "9:a 8:b 7:c +";
        QTest::newRow("local pushes the server's last out") << "9:a 7:b 5:c" << "8:x" << "" << "9:a 8:x 7:b +";
        QTest::newRow("next page: only older local ones") << "4:d" << "8:x 3:y" << "5:c" << "4:d 3:y";
    }

    void workshopPage()
    {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(QString, before);
        QFETCH(QString, page);
        const auto entries = [](const QString &text) {
            QList<HistoryEntry> list;
            for (const QString &token : text.split(' ', Qt::SkipEmptyParts)) {
                HistoryEntry entry;
                entry.time = QDateTime(QDate(2026, 12, 5), QTime(8, token.section(':', 0, 0).toInt()), Qt::UTC);
                entry.uuid = token.section(':', 1);
                list << entry;
            }
            return list;
        };
        WorkshopQuery query{QString(), QDateTime(), QString(), 3};
        if (!before.isEmpty()) {
            query.beforeTime = entries(before).first().time;
            query.beforeUuid = entries(before).first().uuid;
        }
        const WorkshopPage merged = MergedPage(entries(server), entries(local), query);
        QStringList shown;
        for (const HistoryEntry &entry : merged.entries)
            shown << QString("%1:%2").arg(entry.time.time().minute()).arg(entry.uuid);
        if (merged.more)
            shown << "+";
        QCOMPARE(shown.join(' '), page);
    }

    // A server that takes the connection and never answers holds up no exit.
    void exitWhileConnectHangs()
    {
        MuteServer mute;
        QVERIFY(mute.Listen());
        QTemporaryDir dir;
        DeliverySchedule schedule = Quick();
        schedule.connectTimeoutSeconds = 60;
        HistoryEntry entry = NewHistoryEntry(HistoryOperation::Read); // something to deliver
        entry.result = HistoryResult::Complete;
        QVERIFY(HistoryStore(dir.filePath("history.sqlite")).Record(entry));
        auto delivery = std::make_unique<HistoryDelivery>(dir.filePath("history.sqlite"),
                                                          SharedServer::FromUrl(mute.Url()), schedule);
        delivery->Start();
        QTRY_VERIFY(mute.Called());
        QElapsedTimer stopping;
        stopping.start();
        QVERIFY(!delivery->Stop());
        delivery.reset();
        QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
        mute.Close(); // the connect fails at once, and the worker left behind ends
    }
};

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
