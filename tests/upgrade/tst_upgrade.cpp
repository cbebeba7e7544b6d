// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/Aggiornamento.h"
#include "upgrade/CNetGet.h"
#include "upgrade/ui/frmDownload.h"

#include "frame/Language.h"
#include "frame/PublicState.h"
#include "frame/SettingsStore.h"

#include "support/ScriptedPrompter.h"
#include "support/TestDatabase.h"

#include "support/Colonne.h"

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

// An HTTP server on the loopback (HTTPS when `sicuro`): each path answers as it is
// told to; any other gets 404. Every request head is kept.
class Server final : public QObject {
public:
    enum Modo { Intero, Tronco, Fermo, Lento, Rinvio }; // Rinvio: the body is where a redirect leads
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
    void servi(const QByteArray &percorso, const QByteArray &corpo, Modo modo = Intero) { m_rotte[percorso] = {corpo, modo}; }
    QString url(const QByteArray &percorso = QByteArray()) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_sicuro ? "https" : "http").arg(m_ascolto->serverPort())
               + QString::fromLatin1(percorso);
    }

private:
    bool m_sicuro;
    QTcpServer *m_ascolto;
    QHash<QByteArray, std::pair<QByteArray, Modo>> m_rotte;

    void accetta()
    {
        while (QTcpSocket *s = m_ascolto->nextPendingConnection()) {
            auto testa = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, s, [this, s, testa] {
                testa->append(s->readAll());
                if (testa->contains("\r\n\r\n")) {
                    richieste << *testa;
                    rispondi(s, testa->split(' ').value(1));
                }
            });
        }
    }
    void rispondi(QTcpSocket *s, const QByteArray &percorso)
    {
        const auto [corpo, modo] = m_rotte.value(percorso);
        const QByteArray stato = !m_rotte.contains(percorso) ? "404" : modo == Rinvio ? "302" : "200";
        s->write("HTTP/1.1 " + stato + " X\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(modo == Rinvio ? 0 : corpo.size()) + "\r\n"
                 + (modo == Rinvio ? "Location: " + corpo + "\r\n" : QByteArray()) + "\r\n");
        if (modo == Lento) {
            auto *goccia = new QTimer(s);
            auto inviati = std::make_shared<qsizetype>(0);
            connect(goccia, &QTimer::timeout, s, [s, corpo, inviati] {
                s->write(corpo.mid(*inviati, 16384));
                if ((*inviati += 16384) >= corpo.size())
                    s->disconnectFromHost();
            });
            goccia->start(5);
        } else if (modo != Fermo) {
            s->write(modo == Intero ? corpo : modo == Tronco ? corpo.left(corpo.size() / 2) : QByteArray());
            s->disconnectFromHost();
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

QLabel *etichetta(QWidget *w, const char *nome)
{
    return w->findChild<QLabel *>(QString::fromLatin1(nome));
}

// A program that, once started, leaves a mark beside itself.
const QByteArray Programma = "#!/bin/sh\ntouch \"$(dirname \"$0\")/avviato\"\n" + QByteArray(300000, '#') + '\n';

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

    // Qt Network's failures read as the platform's texts; numbers out of the table have none. The failures that
    // the reads and the checks below meet (closed, timeout, 404, scheme) are checked there, by what the user reads.
    void errorTable_data()
    {
        colonne<int, QString>({"numero", "atteso"});
        using E = QNetworkReply;
        const auto qt = [](const char *nome, E::NetworkError e, const char *atteso) {
            QTest::newRow(nome) << upgrade::CodiceDaErrore(e) << atteso;
        };
        qt("refused", E::ConnectionRefusedError, "The attempt to connect to the server failed.");
        qt("no host", E::HostNotFoundError, "The server name could not be resolved.");
        qt("proxy", E::ProxyNotFoundError, "The request can not be made via a proxy.");
        qt("tls", E::SslHandshakeFailedError, "Error details not available.");
        QTest::newRow("12032") << 12032 << "Error details not available.";
        QTest::newRow("12036") << 12036 << "The request failed because the handle already exists.";
    }
    void errorTable()
    {
        QFETCH(int, numero); QFETCH(QString, atteso);
        QCOMPARE(CNetGet::TranslateErrorCode(numero), atteso);
    }

    // Reads into memory: what it tells, what it sends, what it keeps; failures before any connection.
    void readUrl_data()
    {
        // url: a path on the server ("s/..." over HTTPS), or a whole address; agente: "-": no session opened
        colonne<QString, QString, qint64, QString>({"url", "agente", "byte", "errore"});
        QTest::newRow("page") << "/pagina" << "" << qint64(13) << "";
        QTest::newRow("own agent") << "/pagina" << "Prova/2" << qint64(13) << "";
        QTest::newRow("empty body") << "/vuota" << "" << qint64(0) << "";
        QTest::newRow("404") << "/manca" << "" << qint64(0) << "The requested item could not be located.";
        QTest::newRow("redirect") << "/altrove" << "" << qint64(13) << "";
        QTest::newRow("https") << "s/pagina" << "" << qint64(13) << "";
        QTest::newRow("https, then a redirect to http") << "s/insicuro" << "" << qint64(0)
                                                        << "An extended error was returned from the server.";
        QTest::newRow("no host") << "http://" << "" << qint64(0) << "The URL is invalid.";
        QTest::newRow("relative") << "pagina" << "" << qint64(0) << "The URL is invalid.";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << "" << qint64(0)
                             << "The URL scheme could not be recognized, or is not supported.";
        QTest::newRow("no session") << "/pagina" << "-" << qint64(0)
                                    << "The type of handle supplied is incorrect for this operation.";
    }
    void readUrl()
    {
        QFETCH(QString, url); QFETCH(QString, agente); QFETCH(qint64, byte); QFETCH(QString, errore);
        const bool sicuro = url.startsWith(QLatin1String("s/"));
        Server server(sicuro), insicuro;
        server.servi("/pagina", "  a\\b\tc\\\\d \r\n");
        server.servi("/vuota", "");
        server.servi("/altrove", "/pagina", Server::Rinvio);
        server.servi("/insicuro", insicuro.url("/pagina").toLatin1(), Server::Rinvio);
        insicuro.servi("/pagina", "x");
        if (url.startsWith(QLatin1Char('/')) || sicuro)
            url = server.url(url.mid(sicuro).toLatin1());
        Registro registro;
        CNetGet net;
        net.SetStatusWindow(&registro);
        net.Term(); // with no session open, it only says so
        if (agente != QLatin1String("-"))
            net.Init(agente); // closes first: a second "Ready"
        QCOMPARE(net.ReadUrl(url), byte);
        QCOMPARE(net.GetLastError(), errore);
        QCOMPARE(registro.testi.first(), QStringLiteral("Ready"));
        QVERIFY(registro.testi.contains(QStringLiteral("Opening: ") + url));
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

    // A read asked for while one runs does nothing, and the running one ends well.
    void secondReadWhileOneRuns()
    {
        Server server;
        server.servi("/lento", QByteArray(400000, 'x'), Server::Lento);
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
        colonne<qint64, QString, int>({"totale", "mostrato", "barra"});
        QTest::newRow("size known") << qint64(Programma.size()) << "100%" << 400;
        QTest::newRow("size unknown") << qint64(0) << QString::number(qRound(Programma.size() / 1024.0)) + " Kb" << 0;
        QTest::newRow("body larger than the size") << qint64(1000) << "100%" << 400;
    }
    void progressWindow()
    {
        QFETCH(qint64, totale); QFETCH(QString, mostrato); QFETCH(int, barra);
        Server server;
        server.servi("/p", Programma);
        QTemporaryDir dir;
        upgrade::frmDownload finestra;
        QCOMPARE(finestra.Download(server.url("/p"), dir.filePath(QStringLiteral("p")), totale), QString());
        QCOMPARE(etichetta(&finestra, "Lblprimopiano")->text(), mostrato);
        QCOMPARE(etichetta(&finestra, "LblBarra")->width(), barra);
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("p"))).size(), Programma.size());
    }

    // The whole check against a descriptor and a program file served here.
    void check_data()
    {
        // descrittore: null: none served, "refused": the site is down
        // modo: how the program file is served
        // accetta: the answer to the offer
        // ultimo: how the last message begins, by key or text
        colonne<QByteArray, int, bool, QString>({"descrittore", "modo", "accetta", "ultimo"});
        const QByteArray sha = QCryptographicHash::hash(Programma, QCryptographicHash::Sha256).toHex();
        const QByteArray dim = "Dim=" + QByteArray::number(Programma.size()) + "\r\n";
        // Underscores of the name itself don't count: the version is read from the end.
        const QByteArray nuovo = "[Veltano]\r\nVer=My_Veltano_1_2_0.bin\r\nMessage=Faster lists\r\n";
        const auto riga = [](const char *nome, const QByteArray &d, int modo, const QString &ultimo, bool accetta = true) {
            QTest::newRow(nome) << d << modo << accetta << ultimo;
        };
        static const char junk[] = "\x00\xff[Veltano]\x01\nVer\x00=x";
        riga("newer, checksum matches", nuovo + dim + "Sha256=" + sha.toUpper(), Server::Intero, "VERU4");
        riga("same version", "[veltano]\nVer=Veltano_1_1_0.bin\n", Server::Intero, "VERU5");
        riga("older minor, higher revision", "[Veltano]\nVer=Veltano_1_0_9.bin\n", Server::Intero, "VERU5");
        riga("no underscores", "[Veltano]\nVer=Veltano.bin\n", Server::Intero, "VERU6");
        riga("two numbers", "[Veltano]\nVer=Veltano_1_2.bin\n", Server::Intero, "VERU6");
        riga("letters in the version", "[Veltano]\nVer=Veltano_1_b_3.bin\n", Server::Intero, "VERU6");
        riga("no extension", "[Veltano]\nVer=Veltano_1_2_3\n", Server::Intero, "VERU6");
        riga("Dim missing", nuovo, Server::Intero, "VERU4");
        riga("body larger than Dim", nuovo + "Dim=10", Server::Intero, "VERU4");
        riga("redirect", nuovo + dim, Server::Rinvio, "VERU4");
        riga("offer declined", nuovo, Server::Intero, "", false);
        riga("truncated body", nuovo + dim, Server::Tronco, "The connection with the server has been terminated.");
        riga("server stalls", nuovo, Server::Fermo, "The request has timed out.");
        riga("stopped half-way", nuovo + dim, Server::Lento, "The operation was cancelled.");
        riga("checksum differs", nuovo + "Sha256=" + QByteArray(64, 'a'), Server::Intero, "VERU8");
        riga("descriptor missing", QByteArray(), Server::Intero, "The requested item could not be located.");
        riga("site refused", "refused", Server::Intero, "peref");
        riga("program folder unwritable", nuovo, Server::Intero, "VERU7");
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
        QFETCH(QByteArray, descrittore); QFETCH(int, modo); QFETCH(bool, accetta); QFETCH(QString, ultimo);
        Server server;
        if (!descrittore.isNull())
            server.servi("/software/veltano/upgrade.txt", descrittore);
        server.servi("/software/veltano/My_Veltano_1_2_0.bin", modo == Server::Rinvio ? "/altrove/p" : Programma, Server::Modo(modo));
        server.servi("/altrove/p", Programma);
        // The program folder lies two levels deep: a path in `Ver` would climb to `radice`.
        QTemporaryDir radice;
        QString cartella = radice.filePath(QStringLiteral("a/b/"));
        QVERIFY(QDir().mkpath(cartella));
        if (ultimo == QLatin1String("VERU7")) {
            // A file where the folder should be: nothing can be written under it, whoever runs the test.
            QVERIFY(QFile(radice.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
            cartella = radice.filePath(QStringLiteral("file/"));
        }
        frame::pub().CartellaProgramma = cartella;
        frame::pub().IndirizzoSito = server.url("/");
        if (descrittore == "refused") {
            QTcpServer spenta;
            spenta.listen(QHostAddress::LocalHost);
            frame::pub().IndirizzoSito = QStringLiteral("http://127.0.0.1:%1/").arg(spenta.serverPort());
        }

        ScriptedPrompter prompter;
        prompter.answer(frame::Prompter::Answer::Ok);
        prompter.answer(accetta ? frame::Prompter::Answer::Yes : frame::Prompter::Answer::No);
        upgrade::ScaricaConFinestra finestre(nullptr);
        finestre.timeout = 300;
        upgrade::AmbienteControllo ambiente;
        ambiente.corrente = {1, 1, 0};
        ambiente.eseguibile = cartella + QStringLiteral("Veltano");
        // A stop half-way, pressed on the window; and a second check asked for meanwhile, which does nothing.
        bool secondo = modo == Server::Lento;
        QTimer stop;
        connect(&stop, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmDownload") && w->isVisible()
                    && etichetta(w, "LblByte")->text().toLongLong() > Programma.size() / 2) {
                    secondo = upgrade::ControlloAggiornamento(prompter, finestre, ambiente);
                    QTest::mouseClick(etichetta(w, "LblStop"), Qt::LeftButton);
                }
        });
        if (modo == Server::Lento)
            stop.start(2);

        const bool consegnato = upgrade::ControlloAggiornamento(prompter, finestre, ambiente);
        QCOMPARE(consegnato, ultimo == QLatin1String("VERU4"));
        QVERIFY((prompter.messages.isEmpty() ? QStringLiteral("") : prompter.messages.last().text).startsWith(testo(ultimo)));
        QCOMPARE(prompter.unanswered, 0);
        QVERIFY(!secondo);
        QVERIFY(!QFile::exists(radice.filePath(QStringLiteral("bin"))));
        if (ultimo == QLatin1String("VERU5") || ultimo == QLatin1String("VERU6"))
            QCOMPARE(server.richieste.size(), 1);
        QSet<QString> attesi{QStringLiteral("upgrade.txt")};
        if (consegnato) {
            QVERIFY(prompter.questions.last().contains(QStringLiteral("1.1.0\n")));
            QVERIFY(prompter.questions.last().contains(QStringLiteral("1.2.0\n")));
            QVERIFY(prompter.questions.last().contains(QStringLiteral("Faster lists")));
            QCOMPARE(prompter.questions.last().contains(testo("VERU9")), !descrittore.contains("Sha256"));
            QCOMPARE(frame::SettingsStore::get(QStringLiteral("Impostazioni"), QStringLiteral("path")), ambiente.eseguibile);
            QVERIFY(QFileInfo(cartella + QStringLiteral("Upgrade")).isExecutable());
            QTRY_VERIFY(QFile::exists(cartella + QStringLiteral("avviato")));
            attesi += {QStringLiteral("Upgrade"), QStringLiteral("My_Veltano_1_2_0.bin"), QStringLiteral("avviato")};
        }
        // Nothing else lands in the program folder: no partial file, no temporary left.
        const QStringList trovati = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(attesi.contains(QSet<QString>(trovati.begin(), trovati.end())));
        QCOMPARE(trovati.size() - trovati.contains(QStringLiteral("upgrade.txt")), attesi.size() - 1);
    }

    // The copy entry, in a scratch folder with an installed program of its own.
    void copyEntry_data()
    {
        // path: the key Path, under the scratch folder; copiato: where the copy lands; "" for none
        colonne<QString, QString, QStringList, QString>({"nome", "path", "argomenti", "copiato"});
        QTest::newRow("lower-case name") << "upgrade" << "installato/Veltano" << QStringList() << "installato/Veltano";
        QTest::newRow("no Path, the program named") << "Upgrade" << "" << QStringList{"Veltano"} << "Veltano";
        QTest::newRow("another name") << "Veltano2" << "installato/Veltano" << QStringList() << "";
        QTest::newRow("target folder missing") << "UPGRADE" << "manca/Veltano" << QStringList() << "";
        QTest::newRow("nothing names the target") << "Upgrade" << "" << QStringList() << "";
    }
    void copyEntry()
    {
        QFETCH(QString, nome); QFETCH(QString, path); QFETCH(QStringList, argomenti); QFETCH(QString, copiato);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("installato")));
        const QStringList vecchi{QStringLiteral("installato/Veltano"), QStringLiteral("Veltano")};
        for (const QString &nomeFile : vecchi + QStringList{nome}) {
            QFile f(dir.filePath(nomeFile));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(nomeFile == nome ? Programma : QByteArray("old"));
        }
        frame::SettingsStore::save(QStringLiteral("Impostazioni"), QStringLiteral("Path"), path.isEmpty() ? path : dir.filePath(path));
        ScriptedPrompter prompter;
        const bool copia = nome.toUpper() == QLatin1String("UPGRADE");
        QCOMPARE(upgrade::EntrataCopia(prompter, dir.filePath(nome), argomenti, 0), copia);
        QCOMPARE(prompter.messages.size(), int(copia && copiato.isEmpty()));
        for (const auto &m : prompter.messages)
            QVERIFY(m.text.endsWith(" Close The Program and repeat the operation") && m.icon == frame::Prompter::Icon::Stop);
        for (const QString &vecchio : vecchi) {
            QFile f(dir.filePath(vecchio));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), vecchio == copiato ? Programma : QByteArray("old"));
        }
        if (!copiato.isEmpty()) {
            QVERIFY(QFileInfo(dir.filePath(copiato)).isExecutable());
            QTRY_VERIFY(QFile::exists(QFileInfo(dir.filePath(copiato)).absolutePath() + QStringLiteral("/avviato")));
        }
        // No temporary copy stays beside the target.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("installato"))).entryList(QDir::Files | QDir::Hidden).size(),
                 copiato.startsWith(QLatin1String("installato")) ? 2 : 1);
    }

    // A key read as the private-profile call reads it.
    void profile_data()
    {
        colonne<QByteArray, QString>({"contenuto", "valore"});
        QTest::newRow("case-blind") << QByteArray("[VELTANO]\r\n  ver = a b  \r\n") << "a b";
        QTest::newRow("quoted") << QByteArray("[Veltano]\nVer=\"a \"\n") << "a";
        QTest::newRow("cut at a null") << QByteArray("[Veltano]\nVer=ab\0cd\n", 20) << "ab";
        QTest::newRow("254 characters") << "[Veltano]\nVer=" + QByteArray(300, 'x') << QString(254, 'x');
        QTest::newRow("other section") << QByteArray("[Altro]\nVer=a\n[Veltano]\nMessage=b\n") << "";
        QTest::newRow("comment, then the first") << QByteArray("[Veltano]\n;Ver=a\nVer=b\nVer=c\n") << "b";
    }
    void profile()
    {
        QFETCH(QByteArray, contenuto); QFETCH(QString, valore);
        QCOMPARE(upgrade::LeggeProfilo(contenuto, QStringLiteral("Veltano"), QStringLiteral("Ver")), valore);
        QCOMPARE(upgrade::DividiRiga(QStringLiteral("\"/a b/Upgrade\" Veltano x")), QStringList({"/a b/Upgrade", "Veltano", "x"}));
        QCOMPARE(upgrade::DividiRiga(QStringLiteral("/a/Upgrade Veltano")), QStringList({"/a/Upgrade", "Veltano"}));
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
