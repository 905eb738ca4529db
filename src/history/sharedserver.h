#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

// A workshop's shared history server, from the historyUrl of mysetup.ini:
//   postgresql://bench@server/kelvraset
//   postgresql://bench:secret@server:5433/kelvraset?sslmode=require
//   postgresql://bench@/kelvraset?host=/run/postgresql&port=5433   (a Unix socket)
// Other query items are passed to the client library as connection options.
struct SharedServer
{
    QString host; // a folder for a Unix socket; empty for the default socket
    int port = -1;
    QString database;
    QString user;
    QString password;
    QStringList options; // key='value', ready for the client library
    QString target;      // the URL without its password: names the server in the local file and to people
    QString error;       // why the URL was refused; empty for a usable one

    bool IsValid() const { return error.isEmpty() && !database.isEmpty(); }

    // An empty URL gives a server that is not valid and has no error: no sharing.
    static SharedServer FromUrl(const QString &url);
};

} // namespace kelvra
