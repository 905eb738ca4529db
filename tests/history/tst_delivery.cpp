// Delivery of the history to a real PostgreSQL server that the suite starts
// itself, set up as an administrator sets up a workshop's: entries arrive
// once each, whether the server was there all along, stopped while they
// were made, or is sent them a second time, and whatever names the server.
#include "history/historydelivery.h"
#include "history/historystore.h"
#include "record/imagecodec.h"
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
        QTest::addColumn<bool>("bySerial");  // sorted by serial number (here the uuid), from A; else newest first
        QTest::newRow("a local one between the server's") << "9:a 5:c" << "6:y" << "" << "9:a 6:y 5:c" << false;
        QTest::newRow("one on both sides shown once") << "9:a 7:b" << "7:b 3:z" << "" << "9:a 7:b 3:z" << false;
        QTest::newRow("same minute: by uuid") << "5:b" << "5:c 5:a" << "" << "5:c 5:b 5:a" << false;
        QTest::newRow("full page: older local ones wait") << "9:a 8:b 7:c" << "6:x" << "" << "9:a 8:b 7:c +" << false;
        QTest::newRow("local pushes the server's last out") << "9:a 7:b 5:c" << "8:x" << "" << "9:a 8:x 7:b +"
                                                            << false;
        QTest::newRow("next page: only older local ones") << "4:d" << "8:x 3:y" << "5:c" << "4:d 3:y" << false;
        QTest::newRow("by serial number: a local one between") << "5:a 9:c" << "1:b" << "" << "5:a 1:b 9:c" << true;
        QTest::newRow("by serial number, next page: only later ones") << "9:c" << "1:b 3:0" << "5:a" << "1:b 9:c"
                                                                       << true;
    }

    void workshopPage()
    {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(QString, before);
        QFETCH(QString, page);
        QFETCH(bool, bySerial);
        const auto entries = [](const QString &text) {
            QList<HistoryEntry> list;
            for (const QString &token : text.split(' ', Qt::SkipEmptyParts)) {
                HistoryEntry entry;
                entry.time = QDateTime(QDate(2026, 12, 5), QTime(8, token.section(':', 0, 0).toInt()), Qt::UTC);
                entry.uuid = token.section(':', 1);
                entry.serialNumber = entry.uuid;
                list << entry;
            }
            return list;
        };
        WorkshopQuery query;
        query.limit = 3;
        query.order = {bySerial ? HistoryKey::SerialNumber : HistoryKey::Time, bySerial};
        if (!before.isEmpty())
            query.after = entries(before).first();
        const WorkshopPage merged = MergedPage(entries(server), entries(local), query);
        QStringList shown;
        for (const HistoryEntry &entry : merged.entries)
            shown << QString("%1:%2").arg(entry.time.time().minute()).arg(entry.uuid);
        if (merged.more)
            shown << "+";
        QCOMPARE(shown.join(' '), page);
    }

    // A filter and an order list the same entries from this bench's file and
    // from the server, page after page, as the rules both follow say.
    void queries_data()
    {
        QTest::addColumn<QStringList>("texts"); // serial number, dealer code, bench
        QTest::addColumn<int>("operation");     // -1 any, else a HistoryOperation
        QTest::addColumn<int>("result");        // -1 any, else a HistoryResult
        QTest::addColumn<QList<int>>("days");   // since and before, in December
        QTest::addColumn<int>("key");           // a HistoryKey
        QTest::addColumn<bool>("ascending");
        const auto row = [](const char *name, const QStringList &texts, int operation, int result,
                            const QList<int> &days, HistoryKey key, bool ascending) {
            QTest::newRow(name) << texts << operation << result << days << int(key) << ascending;
        };
        row("newest first", {}, -1, -1, {}, HistoryKey::Time, false);
        row("oldest first", {}, -1, -1, {}, HistoryKey::Time, true);
        row("serial number: any part here, its end there", {"0003"}, -1, -1, {}, HistoryKey::Time, false);
        row("dealer code, by serial number", {"", "D-00"}, -1, -1, {}, HistoryKey::SerialNumber, true);
        row("writes that completed, by dealer code", {}, 1, 0, {}, HistoryKey::DealerCode, false);
        row("bench, by bench", {"", "", "Query 2"}, -1, -1, {}, HistoryKey::Bench, true);
        row("days, by result", {}, -1, -1, {2, 5}, HistoryKey::Result, false);
        row("by changed fields", {}, -1, -1, {}, HistoryKey::Changed, true);
        row("by model", {}, -1, -1, {}, HistoryKey::Model, false);
        row("by operation", {}, -1, -1, {}, HistoryKey::Operation, true);
    }
    void queries()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, operation);
        QFETCH(int, result);
        QFETCH(QList<int>, days);
        QFETCH(int, key);
        QFETCH(bool, ascending);
        static QTemporaryDir dir;
        static QList<HistoryEntry> all;
        HistoryStore store(dir.filePath("history.sqlite"));
        if (all.isEmpty()) {
            const auto entry = [](HistoryOperation operation, HistoryResult result, const char *serial,
                                  const QString &dealer, const char *bench, int day) {
                HistoryEntry entry = NewHistoryEntry(operation);
                entry.result = result;
                entry.serialNumber = serial;
                entry.model = day == 3 ? "KR350SU" : "KR350UV";
                entry.bench = bench;
                entry.time = QDateTime(QDate(2026, 12, day), QTime(12, 0), Qt::UTC);
                RadioImage image{};
                PutImageText(image, 80, dealer, 16);
                entry.before = entry.after = KnownImage(image);
                return entry;
            };
            all = {entry(HistoryOperation::Read, HistoryResult::Complete, "2026120500000011", "D-0042", "Query 1", 1),
                   entry(HistoryOperation::Write, HistoryResult::Complete, "2026120500000022", "D-0099", "Query 2", 2),
                   entry(HistoryOperation::Write, HistoryResult::Failure, "2026120500000033", "D-0042", "Query 2", 3),
                   entry(HistoryOperation::Read, HistoryResult::Complete, "2026120500000003", "经销商", "Query 1", 4),
                   entry(HistoryOperation::Write, HistoryResult::Complete, "2026120500000044", "D-0011", "Query 1", 5),
                   entry(HistoryOperation::Read, HistoryResult::Failure, "2026120500000055", "", "Query 2", 6)};
            all[1].before.Set(80, reinterpret_cast<const quint8 *>("D-0011"), 6); // changed: the dealer code
            all[4].after.Forget(0, 96); // not read back: the list shows the dealer code from before
            all[5].before = all[5].after = KnownImage();
            for (HistoryEntry &entry : all)
                QVERIFY(store.Record(entry));
            HistoryDelivery delivery(store.Path(), SharedServer::FromUrl(m_server->Url()), Quick());
            QSignalSpy passed(&delivery, &HistoryDelivery::Passed);
            delivery.StartOnce();
            QVERIFY(passed.wait(10000));
        }
        HistoryFilter filter;
        filter.serial = texts.value(0);
        filter.dealerCode = texts.value(1);
        filter.bench = texts.value(2, "Query"); // the entries of this test alone
        if (operation >= 0)
            filter.operation = HistoryOperation(operation);
        if (result >= 0)
            filter.result = HistoryResult(result);
        if (!days.isEmpty()) {
            filter.since = QDateTime(QDate(2026, 12, days.at(0)), QTime(), Qt::UTC);
            filter.before = QDateTime(QDate(2026, 12, days.at(1)), QTime(), Qt::UTC);
        }
        const HistoryOrder order{HistoryKey(key), ascending};
        // The serial numbers' last digits as the rules say, and as listed two a page, each page from
        // where the last ended.
        const auto expected = [&](bool serialEnds) {
            QList<HistoryEntry> list;
            std::copy_if(all.begin(), all.end(), std::back_inserter(list),
                         [&](const HistoryEntry &entry) { return Matches(entry, filter, serialEnds); });
            std::stable_sort(list.begin(), list.end(),
                             [&](const HistoryEntry &a, const HistoryEntry &b) { return Precedes(a, b, order); });
            QStringList serials;
            for (const HistoryEntry &entry : list)
                serials << entry.serialNumber.right(2);
            return serials;
        };
        const auto listed = [](const std::function<QList<HistoryEntry>(const std::optional<HistoryEntry> &)> &page) {
            QStringList serials;
            std::optional<HistoryEntry> after;
            for (QList<HistoryEntry> entries; !(entries = page(after)).isEmpty(); after = entries.last()) {
                for (const HistoryEntry &entry : entries)
                    serials << entry.serialNumber.right(2);
            }
            return serials;
        };
        QCOMPARE(listed([&](const auto &after) { return store.List({filter, 2, order, after}); }), expected(false));
        WorkshopReader reader(dir.filePath("none.sqlite"), SharedServer::FromUrl(m_server->Url()));
        QCOMPARE(listed([&](const auto &after) {
                     QSignalSpy answered(&reader, &WorkshopReader::Answered);
                     reader.Ask({filter, 2, order, after});
                     answered.wait(10000);
                     return answered.value(0).value(0).value<WorkshopPage>().entries;
                 }),
                 expected(true));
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
