// SPDX-License-Identifier: GPL-3.0-or-later
#include <Aggiornamento.h>
#include <CNetGet.h>
#include <frmDownload.h>

#include <Language.h>
#include <PublicState.h>
#include <SettingsStore.h>

#include <ScriptedPrompter.h>
#include <TestDatabase.h>

#include <QCryptographicHash>
#include <QLabel>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using upgrade::CNetGet;

namespace {

// A certificate for 127.0.0.1 that the tests' HTTPS server shows and their client trusts.
const char *const Certificato = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUXMuc/AjX35mDHKEMrYoFkgAZIt0wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTEyNDAyMTI0NFoYDzIxMjYxMDMx
MDIxMjQ0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARIjCyM04tZuVg1DuNdbacW6JB/ET+YhDQACCNZZ5qJtgZgCwZxdyfc
kDcFyhg/slXZQ5SEzK0FvWsvJyQIRHg+o2QwYjAdBgNVHQ4EFgQUUuC1KbgLrOS+
ypTn2y3iNRtbGYUwHwYDVR0jBBgwFoAUUuC1KbgLrOS+ypTn2y3iNRtbGYUwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IBuxcFY0HTfiX0Cz+c77LOhSQ95D+X0dXUamquuRdAqjAiEA8jA6YKbKn3kBtMuc
8aUeAms8eREHuA4VeWt/rgh58iM=
-----END CERTIFICATE-----)";
const char *const Chiave = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgTQyNdT3xPmDh5DiV
yW/90JFoWaOTbTR6/rxbKt86SDqhRANCAARIjCyM04tZuVg1DuNdbacW6JB/ET+Y
hDQACCNZZ5qJtgZgCwZxdyfckDcFyhg/slXZQ5SEzK0FvWsvJyQIRHg+
-----END PRIVATE KEY-----)";

// An HTTP server on the loopback (HTTPS when `sicuro`): each path answers as its route says;
// every request head is kept.
class Server final : public QObject {
public:
    enum Modo { Intero, Tronco, Fermo, Lento };
    struct Rotta {
        Rotta(QByteArray c = {}, Modo m = Intero, int s = 200, QByteArray p = {})
            : corpo(std::move(c)), modo(m), stato(s), posizione(std::move(p))
        {
        }
        QByteArray corpo;
        Modo modo;
        int stato;
        QByteArray posizione; // where a redirect leads
    };
    QHash<QByteArray, Rotta> rotte;
    QList<QByteArray> richieste;

    explicit Server(bool sicuro = false) : m_sicuro(sicuro)
    {
        if (sicuro) {
            auto *tls = new QSslServer(this);
            QSslConfiguration configurazione = QSslConfiguration::defaultConfiguration();
            configurazione.setLocalCertificate(QSslCertificate(Certificato));
            configurazione.setPrivateKey(QSslKey(Chiave, QSsl::Ec));
            tls->setSslConfiguration(configurazione);
            m_ascolto = tls;
        } else {
            m_ascolto = new QTcpServer(this);
        }
        m_ascolto->listen(QHostAddress::LocalHost);
        // Announced once a connection is ready, after the handshake for HTTPS.
        connect(m_ascolto, &QTcpServer::pendingConnectionAvailable, this, &Server::accetta);
    }
    QString url(const QByteArray &percorso = QByteArray()) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_sicuro ? "https" : "http").arg(m_ascolto->serverPort())
               + QString::fromLatin1(percorso);
    }

private:
    bool m_sicuro;
    QTcpServer *m_ascolto;

    void accetta()
    {
        while (QTcpSocket *s = m_ascolto->nextPendingConnection()) {
            auto testa = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, s, [this, s, testa] {
                testa->append(s->readAll());
                if (!testa->contains("\r\n\r\n"))
                    return;
                richieste << *testa;
                rispondi(s, rotte.value(testa->split(' ').value(1), Rotta{{}, Intero, 404, {}}));
            });
        }
    }
    void rispondi(QTcpSocket *s, const Rotta &r)
    {
        QByteArray testa = "HTTP/1.1 " + QByteArray::number(r.stato) + " X\r\nConnection: close\r\nContent-Length: "
                           + QByteArray::number(r.corpo.size()) + "\r\n";
        if (!r.posizione.isEmpty())
            testa += "Location: " + r.posizione + "\r\n";
        s->write(testa + "\r\n");
        if (r.modo == Intero || r.modo == Tronco) {
            s->write(r.modo == Intero ? r.corpo : r.corpo.left(r.corpo.size() / 2));
            s->disconnectFromHost();
        } else if (r.modo == Lento) {
            auto *goccia = new QTimer(s);
            auto inviati = std::make_shared<qsizetype>(0);
            connect(goccia, &QTimer::timeout, s, [s, r, inviati] {
                s->write(r.corpo.mid(*inviati, 16384));
                *inviati += 16384;
                if (*inviati >= r.corpo.size())
                    s->disconnectFromHost();
            });
            goccia->start(5);
        }
    }
};

// Records what a read tells its status target.
struct Registro final : upgrade::DestinazioneStato {
    QStringList testi;
    void testo(const QString &t) override { testi << t; }
};

QString testo(const QString &chiaveOTesto)
{
    const QString t = frame::TestoLingua(chiaveOTesto.toLatin1().constData());
    return t.isEmpty() ? chiaveOTesto : t;
}

// A program that, once started, leaves a mark beside itself.
const QByteArray Programma = "#!/bin/sh\ntouch \"$(dirname \"$0\")/avviato\"\n" + QByteArray(300000, '#') + '\n';
const QByteArray Descrittore = "/software/veltano/upgrade.txt";

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        loadLanguage(QStringLiteral("English"));
        QSslConfiguration fiducia = QSslConfiguration::defaultConfiguration();
        fiducia.addCaCertificate(QSslCertificate(Certificato));
        QSslConfiguration::setDefaultConfiguration(fiducia);
    }

    // Qt Network's failures read as the platform's texts; numbers out of the table have none.
    void errorTable_data()
    {
        QTest::addColumn<int>("errore");
        QTest::addColumn<QString>("atteso");
        using E = QNetworkReply;
        QTest::newRow("refused") << int(E::ConnectionRefusedError) << "The attempt to connect to the server failed.";
        QTest::newRow("closed") << int(E::RemoteHostClosedError) << "The connection with the server has been terminated.";
        QTest::newRow("no host") << int(E::HostNotFoundError) << "The server name could not be resolved.";
        QTest::newRow("timeout") << int(E::TimeoutError) << "The request has timed out.";
        QTest::newRow("404") << int(E::ContentNotFoundError) << "The requested item could not be located.";
        QTest::newRow("500") << int(E::InternalServerError) << "An extended error was returned from the server.";
        QTest::newRow("proxy") << int(E::ProxyNotFoundError) << "The request can not be made via a proxy.";
        QTest::newRow("scheme") << int(E::ProtocolUnknownError)
                                << "The URL scheme could not be recognized, or is not supported.";
        QTest::newRow("network down") << int(E::TemporaryNetworkFailureError)
                                      << "Direct network access cannot be made at this time. ";
        QTest::newRow("tls") << int(E::SslHandshakeFailedError) << "Error details not available.";
    }
    void errorTable()
    {
        QFETCH(int, errore);
        QFETCH(QString, atteso);
        QCOMPARE(CNetGet::TranslateErrorCode(upgrade::CodiceDaErrore(QNetworkReply::NetworkError(errore))), atteso);
    }
    void errorNumbersOutsideTheTable()
    {
        for (int n : {12032, 12035, 0, 99999})
            QCOMPARE(CNetGet::TranslateErrorCode(n), QStringLiteral("Error details not available."));
        QCOMPARE(CNetGet::TranslateErrorCode(12036), QStringLiteral("The request failed because the handle already exists."));
    }

    // Reads into memory: what it tells, what it sends, what it keeps; failures before any connection.
    void readUrl_data()
    {
        QTest::addColumn<QString>("url"); // a path on the server, or a whole address
        QTest::addColumn<QString>("agente");
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<QString>("errore");
        QTest::newRow("page") << "/pagina" << "" << qint64(13) << "";
        QTest::newRow("own agent") << "/pagina" << "Prova/2" << qint64(13) << "";
        QTest::newRow("empty body") << "/vuota" << "" << qint64(0) << "";
        QTest::newRow("404") << "/manca" << "" << qint64(0) << "The requested item could not be located.";
        QTest::newRow("redirect") << "/altrove" << "" << qint64(13) << "";
        QTest::newRow("no host") << "http://" << "" << qint64(0) << "The URL is invalid.";
        QTest::newRow("relative") << "pagina" << "" << qint64(0) << "The URL is invalid.";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << "" << qint64(0)
                             << "The URL scheme could not be recognized, or is not supported.";
        QTest::newRow("https") << "s/pagina" << "" << qint64(13) << "";
        QTest::newRow("https, then a redirect to http") << "s/insicuro" << "" << qint64(0)
                                                   << "An extended error was returned from the server.";
    }
    void readUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, agente);
        QFETCH(qint64, byte);
        QFETCH(QString, errore);
        const bool sicuro = url.startsWith(QLatin1String("s/"));
        if (sicuro)
            url.remove(0, 1);
        Server server(sicuro), insicuro;
        server.rotte["/pagina"] = {"  a\\b\tc\\\\d \r\n"};
        server.rotte["/vuota"] = {};
        server.rotte["/altrove"] = {{}, Server::Intero, 302, "/pagina"};
        server.rotte["/insicuro"] = {{}, Server::Intero, 302, insicuro.url("/pagina").toLatin1()};
        insicuro.rotte["/pagina"] = server.rotte["/pagina"];
        if (url.startsWith(QLatin1Char('/')))
            url = server.url(url.toLatin1());
        Registro registro;
        CNetGet net;
        net.Init(agente);
        net.SetStatusWindow(&registro);
        QCOMPARE(net.ReadUrl(url), byte);
        QCOMPARE(net.GetLastError(), errore);
        QCOMPARE(registro.testi.first(), QStringLiteral("Opening: ") + url);
        QCOMPARE(registro.testi.last(), QStringLiteral("Ready"));
        if (byte > 0) {
            QVERIFY(registro.testi.contains(QStringLiteral("Reading Url: 13 bytes read")));
            QCOMPARE(net.GetRawHTML(), QStringLiteral("a\\b\tc\\\\d"));
            QCOMPARE(net.ParseHTML(), 3);
            QCOMPARE(net.Parti(), QStringList({"a", "bc", "d"}));
            const QByteArray testa = server.richieste.first().toLower();
            QVERIFY(testa.contains("user-agent: " + (agente.isEmpty() ? QByteArray("veltano") : agente.toLower().toLatin1())));
            QVERIFY(testa.contains("cache-control: no-cache"));
        }
    }

    // Without a session nothing is read; closing twice, or without opening, only says "Ready".
    void withoutSession()
    {
        Registro registro;
        CNetGet net;
        net.SetStatusWindow(&registro);
        net.Term();
        QCOMPARE(registro.testi, QStringList{QStringLiteral("Ready")});
        QCOMPARE(net.ReadUrl(QStringLiteral("http://127.0.0.1:1/")), qint64(0));
        QCOMPARE(net.GetLastError(), QStringLiteral("The type of handle supplied is incorrect for this operation."));
        net.SetStatusWindow(nullptr);
    }

    // A read asked for while one runs does nothing, and the running one ends well.
    void secondReadWhileOneRuns()
    {
        Server server;
        server.rotte["/lento"] = {QByteArray(400000, 'x'), Server::Lento};
        CNetGet net;
        net.Init();
        qint64 annidata = -1;
        QTimer::singleShot(20, [&] { annidata = net.ReadUrl(server.url("/lento")); });
        QCOMPARE(net.ReadUrl(server.url("/lento")), qint64(400000));
        QCOMPARE(annidata, qint64(0));
        QCOMPARE(net.GetLastError(), QString());
        QCOMPARE(server.richieste.size(), 1);
    }

    // The progress window: percent of the total, Kb without one, the bar never beyond its end.
    void progressWindow_data()
    {
        QTest::addColumn<qint64>("totale");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<int>("barra");
        QTest::newRow("size known") << qint64(Programma.size()) << "100%" << 400;
        QTest::newRow("size unknown") << qint64(0) << QString::number(qRound(Programma.size() / 1024.0)) + " Kb" << 0;
        QTest::newRow("body larger than the size") << qint64(1000) << "100%" << 400;
    }
    void progressWindow()
    {
        QFETCH(qint64, totale);
        QFETCH(QString, mostrato);
        QFETCH(int, barra);
        Server server;
        server.rotte["/p"] = {Programma};
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p"));
        upgrade::frmDownload finestra;
        QCOMPARE(finestra.Download(server.url("/p"), file, totale), QString());
        QCOMPARE(finestra.findChild<QLabel *>(QStringLiteral("Lblprimopiano"))->text(), mostrato);
        QCOMPARE(finestra.findChild<QLabel *>(QStringLiteral("LblBarra"))->width(), barra);
        QFile letto(file);
        QVERIFY(letto.open(QIODevice::ReadOnly));
        QCOMPARE(letto.readAll(), Programma);
    }

    // The whole check against a descriptor and a program file served here.
    void check_data()
    {
        QTest::addColumn<QByteArray>("descrittore"); // null: none served
        QTest::addColumn<int>("modo");                // how the program file is served; -1: a redirect
        QTest::addColumn<bool>("accetta");            // the answer to the offer
        QTest::addColumn<QString>("ultimo");          // the last message, by key or text
        const QByteArray sha = QCryptographicHash::hash(Programma, QCryptographicHash::Sha256).toHex();
        const QByteArray dim = QByteArray::number(Programma.size());
        const QByteArray nuovo = "[Veltano]\r\nVer=Veltano_1_2_0.bin\r\nMessage=Faster lists\r\n";
        const auto riga = [](const char *nome, const QByteArray &d, int modo, const QString &ultimo, bool accetta = true) {
            QTest::newRow(nome) << d << modo << accetta << ultimo;
        };
        riga("newer, checksum matches", nuovo + "Dim=" + dim + "\r\nSha256=" + sha.toUpper(), Server::Intero, "VERU4");
        riga("same version", "[veltano]\nVer=Veltano_1_1_0.bin\n", Server::Intero, "VERU5");
        riga("older minor, higher revision", "[Veltano]\nVer=Veltano_1_0_9.bin\n", Server::Intero, "VERU5");
        riga("no underscores", "[Veltano]\nVer=Veltano.bin\n", Server::Intero, "VERU6");
        riga("Dim missing", nuovo, Server::Intero, "VERU4");
        riga("body larger than Dim", nuovo + "Dim=10", Server::Intero, "VERU4");
        riga("redirect", nuovo + "Dim=" + dim, -1, "VERU4");
        riga("offer declined", nuovo, Server::Intero, "", false);
        riga("truncated body", nuovo + "Dim=" + dim, Server::Tronco, "The connection with the server has been terminated.");
        riga("server stalls", nuovo, Server::Fermo, "The request has timed out.");
        riga("stopped half-way", nuovo + "Dim=" + dim, Server::Lento, "The operation was cancelled.");
        riga("checksum differs", nuovo + "Sha256=" + QByteArray(64, 'a'), Server::Intero, "VERU8");
        riga("descriptor missing", QByteArray(), Server::Intero, "The requested item could not be located.");
        static const char junk[] = "\x00\xff[Veltano]\x01\nVer\x00=x";
        riga("binary junk", QByteArray(junk, sizeof junk - 1) + QByteArray(3000, '\xfe'), Server::Intero, "VERU6");
        riga("10 MB descriptor", nuovo + QByteArray(10 << 20, 'x'), Server::Intero, "VERU6");
        riga("no section", "Ver=Veltano_1_2_0.bin\n", Server::Intero, "VERU6");
        riga("Dim of letters", nuovo + "Dim=abc", Server::Intero, "VERU6");
        riga("negative Dim", nuovo + "Dim=-5", Server::Intero, "VERU6");
        riga("Ver with a path", "[Veltano]\nVer=../../bin/x_1_2_3.exe\n", Server::Intero, "VERU6");
        riga("malformed checksum", nuovo + "Sha256=xyz", Server::Intero, "VERU6");
    }
    void check()
    {
        QFETCH(QByteArray, descrittore);
        QFETCH(int, modo);
        QFETCH(bool, accetta);
        QFETCH(QString, ultimo);
        Server server;
        if (!descrittore.isNull())
            server.rotte[Descrittore] = {descrittore};
        const QByteArray programma = "/software/veltano/Veltano_1_2_0.bin";
        server.rotte[modo < 0 ? "/altrove/p" : programma] = {Programma, Server::Modo(std::max(modo, 0))};
        if (modo < 0)
            server.rotte[programma] = {{}, Server::Intero, 301, "/altrove/p"};
        // The program folder lies two levels deep: a path in `Ver` would climb to `radice`.
        QTemporaryDir radice;
        const QString cartella = radice.filePath(QStringLiteral("a/b/"));
        QVERIFY(QDir().mkpath(cartella));
        frame::pub().CartellaProgramma = cartella;
        frame::pub().IndirizzoSito = server.url("/");

        ScriptedPrompter prompter;
        prompter.answer(frame::Prompter::Answer::Ok);
        prompter.answer(accetta ? frame::Prompter::Answer::Yes : frame::Prompter::Answer::No);
        upgrade::ScaricaConFinestra finestre(nullptr);
        finestre.timeout = 300;
        upgrade::AmbienteControllo ambiente;
        ambiente.corrente = {1, 1, 0};
        ambiente.eseguibile = cartella + QStringLiteral("Veltano");
        // A stop half-way, pressed on the window; and a second check asked for meanwhile, which does nothing.
        bool secondo = true;
        QTimer stop;
        connect(&stop, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmDownload") && w->isVisible()
                    && w->findChild<QLabel *>(QStringLiteral("LblByte"))->text().toLongLong() > Programma.size() / 2) {
                    secondo = upgrade::ControlloAggiornamento(prompter, finestre, ambiente);
                    QTest::mouseClick(w->findChild<QLabel *>(QStringLiteral("LblStop")), Qt::LeftButton);
                }
        });
        if (modo == Server::Lento)
            stop.start(2);

        const bool consegnato = upgrade::ControlloAggiornamento(prompter, finestre, ambiente);
        QCOMPARE(consegnato, ultimo == QLatin1String("VERU4"));
        QCOMPARE(prompter.messages.isEmpty() ? QString() : prompter.messages.last().text, testo(ultimo));
        QCOMPARE(prompter.unanswered, 0);
        QVERIFY(!QFile::exists(radice.filePath(QStringLiteral("bin"))));
        QStringList attesi{QStringLiteral("upgrade.txt")};
        if (ultimo == QLatin1String("VERU5") || ultimo == QLatin1String("VERU6"))
            QCOMPARE(server.richieste.size(), 1);
        if (consegnato) {
            QVERIFY(prompter.questions.last().contains(QStringLiteral("1.1.0\n")));
            QVERIFY(prompter.questions.last().contains(QStringLiteral("1.2.0\n")));
            QVERIFY(prompter.questions.last().contains(QStringLiteral("Faster lists")));
            QCOMPARE(prompter.questions.last().contains(testo("VERU9")), !descrittore.contains("Sha256"));
            QCOMPARE(frame::SettingsStore::get(QStringLiteral("Impostazioni"), QStringLiteral("path")), ambiente.eseguibile);
            QVERIFY(QFileInfo(cartella + QStringLiteral("Upgrade")).isExecutable());
            QTRY_VERIFY(QFile::exists(cartella + QStringLiteral("avviato")));
            attesi << QStringLiteral("Upgrade") << QStringLiteral("Veltano_1_2_0.bin") << QStringLiteral("avviato");
        }
        if (modo == Server::Lento)
            QVERIFY(!secondo);
        // Nothing else lands in the program folder: no partial file, no temporary left.
        QStringList trovati = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
        trovati.removeAll(QStringLiteral("upgrade.txt"));
        attesi.removeAll(QStringLiteral("upgrade.txt"));
        QCOMPARE(QSet<QString>(trovati.begin(), trovati.end()), QSet<QString>(attesi.begin(), attesi.end()));
    }

    // A site that can't be reached, a program folder that can't be written: a clear word, nothing done.
    void checkCannotStart()
    {
        QTemporaryDir radice;
        QFile bloccante(radice.filePath(QStringLiteral("file")));
        QVERIFY(bloccante.open(QIODevice::WriteOnly));
        bloccante.close();
        Server server;
        server.rotte[Descrittore] = {"[Veltano]\nVer=Veltano_9_0_0.bin\n"};
        quint16 chiusa;
        {
            QTcpServer spenta;
            spenta.listen(QHostAddress::LocalHost);
            chiusa = spenta.serverPort();
        }
        const struct {
            QString sito, cartella, ultimo;
        } casi[] = {
            {QStringLiteral("http://127.0.0.1:%1/").arg(chiusa), radice.path() + QLatin1Char('/'), testo("peref")},
            {server.url("/"), bloccante.fileName() + QLatin1Char('/'),
             testo("VERU7") + QLatin1Char('\n') + bloccante.fileName() + QLatin1Char('/')},
        };
        for (const auto &c : casi) {
            frame::pub().IndirizzoSito = c.sito;
            frame::pub().CartellaProgramma = c.cartella;
            ScriptedPrompter prompter;
            prompter.answer(frame::Prompter::Answer::Ok);
            upgrade::ScaricaConFinestra finestre(nullptr);
            QVERIFY(!upgrade::ControlloAggiornamento(prompter, finestre, {}));
            QCOMPARE(prompter.messages.last().text, c.ultimo);
            QCOMPARE(server.richieste.size(), 0);
        }
        QCOMPARE(QDir(radice.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
    }

    // The copy entry, in a scratch folder with an installed program of its own.
    void copyEntry_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("path");      // the key Path, under the scratch folder
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("copiato");   // where the copy lands; "" for none
        QTest::addColumn<bool>("errore");
        QTest::newRow("lower-case name") << "upgrade" << "installato/Veltano" << QStringList() << "installato/Veltano" << false;
        QTest::newRow("no Path, the program named") << "Upgrade" << "" << QStringList{"Veltano"} << "Veltano" << false;
        QTest::newRow("another name") << "Veltano2" << "installato/Veltano" << QStringList() << "" << false;
        QTest::newRow("target folder missing") << "UPGRADE" << "manca/Veltano" << QStringList() << "" << true;
        QTest::newRow("nothing names the target") << "Upgrade" << "" << QStringList() << "" << true;
    }
    void copyEntry()
    {
        QFETCH(QString, nome);
        QFETCH(QString, path);
        QFETCH(QStringList, argomenti);
        QFETCH(QString, copiato);
        QFETCH(bool, errore);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("installato")));
        for (const QString &vecchio : {QStringLiteral("installato/Veltano"), QStringLiteral("Veltano")}) {
            QFile f(dir.filePath(vecchio));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QFile nuovo(dir.filePath(nome));
        QVERIFY(nuovo.open(QIODevice::WriteOnly));
        nuovo.write(Programma);
        nuovo.close();
        frame::SettingsStore::save(QStringLiteral("Impostazioni"), QStringLiteral("Path"), path.isEmpty() ? path : dir.filePath(path));
        ScriptedPrompter prompter;

        QCOMPARE(upgrade::EntrataCopia(prompter, nuovo.fileName(), argomenti, 0), nome.toUpper() == QLatin1String("UPGRADE"));
        QCOMPARE(prompter.messages.size(), int(errore));
        if (errore) {
            QVERIFY(prompter.messages.first().text.endsWith(QStringLiteral(" Close The Program and repeat the operation")));
            QCOMPARE(prompter.messages.first().icon, frame::Prompter::Icon::Stop);
        }
        for (const QString &vecchio : {QStringLiteral("installato/Veltano"), QStringLiteral("Veltano")}) {
            QFile f(dir.filePath(vecchio));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), vecchio == copiato ? Programma : QByteArray("old"));
        }
        if (!copiato.isEmpty()) {
            QVERIFY(QFileInfo(dir.filePath(copiato)).isExecutable());
            QTRY_VERIFY(QFile::exists(QFileInfo(dir.filePath(copiato)).absolutePath() + QStringLiteral("/avviato")));
        }
        QCOMPARE(QDir(dir.filePath(QStringLiteral("installato"))).entryList(QDir::Files | QDir::Hidden).size(),
                 copiato.startsWith(QLatin1String("installato")) ? 2 : 1);
    }

    // Versions read off a file name, compared at the first part that differs.
    void versions_data()
    {
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QString>("versione"); // "" when the name has no version
        QTest::newRow("plain") << "Veltano_1_2_3.exe" << "1.2.3";
        QTest::newRow("underscores in the name") << "My_App_10_0_12.bin" << "10.0.12";
        QTest::newRow("no extension") << "Veltano_1_2_3" << "";
        QTest::newRow("two numbers") << "Veltano_1_2.exe" << "";
        QTest::newRow("letters") << "Veltano_1_b_3.exe" << "";
        QTest::newRow("empty part") << "Veltano_1__3.exe" << "";
    }
    void versions()
    {
        QFETCH(QString, ver);
        QFETCH(QString, versione);
        const auto v = upgrade::VersioneDaNome(ver);
        QCOMPARE(v ? v->testo() : QString(), versione);
        QVERIFY((upgrade::Versione{1, 0, 9} < upgrade::Versione{1, 1, 0}));
        QVERIFY((upgrade::Versione{2, 0, 0} > upgrade::Versione{1, 9, 9}));
    }

    // A key read as the private-profile call reads it.
    void profile_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("valore");
        QTest::newRow("case-blind") << QByteArray("[VELTANO]\r\n  ver = a b  \r\n") << "a b";
        QTest::newRow("quoted") << QByteArray("[Veltano]\nVer=\"a \"\n") << "a";
        QTest::newRow("cut at a null") << QByteArray("[Veltano]\nVer=ab\0cd\n", 20) << "ab";
        QTest::newRow("254 characters") << "[Veltano]\nVer=" + QByteArray(300, 'x') << QString(254, 'x');
        QTest::newRow("other section") << QByteArray("[Altro]\nVer=a\n[Veltano]\nMessage=b\n") << "";
        QTest::newRow("comment") << QByteArray("[Veltano]\n;Ver=a\nVer=b\nVer=c\n") << "b";
    }
    void profile()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, valore);
        QCOMPARE(upgrade::LeggeProfilo(contenuto, QStringLiteral("Veltano"), QStringLiteral("Ver")), valore);
    }

    void commandLine()
    {
        QCOMPARE(upgrade::DividiRiga(QStringLiteral("\"/a b/Upgrade\" Veltano x")),
                 QStringList({"/a b/Upgrade", "Veltano", "x"}));
        QCOMPARE(upgrade::DividiRiga(QStringLiteral("/a/Upgrade Veltano")), QStringList({"/a/Upgrade", "Veltano"}));
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
