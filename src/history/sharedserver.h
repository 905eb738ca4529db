#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

// A workshop's shared history server, from the historyUrl of mysetup.ini:
//   postgresql://kelvraset_bench@server/kelvraset
//   postgresql://kelvraset_bench:secret@server:5433/kelvraset?sslmode=require
//   postgresql://kelvraset_bench@/kelvraset?host=/run/postgresql&port=5433   (a Unix socket)
//   postgresql:///?service=workshop          (host, database and the rest from pg_service.conf)
// Other query items are passed to the client library as connection options.
struct SharedServer
{
    QString host; // a folder for a Unix socket; empty for the default socket
    int port = -1;
    QString database;
    QString user;
    QString password;
    QString service;     // a libpq service, when the URL names one
    QStringList options; // key='value', ready for the client library
    // The server's identity: host, port and database, as "server:5432/kelvraset".
    // It names the server to people, and it is what the local file records an
    // entry as delivered to, so that a changed option or user sends nothing again.
    QString key;
    QString error; // why the URL was refused, the URL masked; empty for a usable one

    bool IsValid() const { return error.isEmpty() && !key.isEmpty(); }

    // An empty URL gives a server that is not valid and has no error: no sharing.
    static SharedServer FromUrl(const QString &url);
};

// The text with the password of a URL in it, and any password=... item,
// replaced by ****; works on a text that is no valid URL too. Every URL that
// is shown goes through it.
QString MaskedUrl(const QString &text);

// What pg_service.conf says of a service: host, port and dbname, as libpq
// finds the file (PGSERVICEFILE or ~/.pg_service.conf, then PGSYSCONFDIR or
// the system's). Empty when the service is listed nowhere.
QStringList ServiceSettings(const QString &service);

} // namespace kelvra
