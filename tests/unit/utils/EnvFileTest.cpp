#include "EnvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

// Sets TAVORU_ENV_FILE (or removes it, for an empty value) and puts the old value back afterwards.
class EnvFileVariable {
public:
    explicit EnvFileVariable(const QString& value)
        : m_previous(qgetenv(kName))
        , m_wasSet(qEnvironmentVariableIsSet(kName)) {
        if (value.isEmpty())
            qunsetenv(kName);
        else
            qputenv(kName, QFile::encodeName(value));
    }
    ~EnvFileVariable() {
        if (m_wasSet)
            qputenv(kName, m_previous);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char* kName = "TAVORU_ENV_FILE";
    QByteArray m_previous;
    bool m_wasSet;
};

} // namespace

TEST(EnvFile, ParsesAssignments) {
    struct Case {
        const char* text;
        QHash<QString, QString> expected;
    };
    const auto one = [](const char* name, const char* value) {
        return QHash<QString, QString>{{QString::fromUtf8(name), QString::fromUtf8(value)}};
    };
    const Case cases[] = {
        {"A=1\nB=dos\n",
         {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("dos")}}},
        {"# comentario\n\n   \n  # sangrado\nA=1", one("A", "1")},
        {"export A=1", one("A", "1")},
        {"export\tA=1", one("A", "1")},
        {"exportA=1", one("exportA", "1")},
        {"  A  =   con espacios  \r\n", one("A", "con espacios")},
        {"A=\"entre comillas # no es comentario\"", one("A", "entre comillas # no es comentario")},
        {"A='  sencillas  '", one("A", "  sencillas  ")},
        {"A=\"sin cerrar", one("A", "\"sin cerrar")},
        {"A=\"mezcla'", one("A", "\"mezcla'")},
        {"A=\"\"", one("A", "")},
        {"A=", one("A", "")},
        {"A=x=y", one("A", "x=y")},
        {"A=1\nA=2", one("A", "2")},
        {"sin signo\n=sin nombre\nA=1", one("A", "1")},
        {"\xEF\xBB\xBF"
         "A=ñandú",
         one("A", "ñandú")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseEnvText(c.text), c.expected);
    }
}

TEST(EnvFile, NamesWhatIsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nube.env"));
    struct Case {
        const char* content; // nullptr: no file at all
        std::vector<const char*> mentioned;
    };
    const Case cases[] = {
        {nullptr, {"nube.env"}},
        {"  \n\n", {"vacío", "nube.env"}},
        {"SUPABASE_ANON_KEY=clave\n", {"Falta SUPABASE_URL", "nube.env"}},
        {"SUPABASE_URL=https://p.supabase.co\nSUPABASE_ANON_KEY=\n", {"Falta SUPABASE_ANON_KEY", "nube.env"}},
        {"# sólo comentarios\n", {"Faltan SUPABASE_URL y SUPABASE_ANON_KEY", "nube.env"}},
        {"SUPABASE_URL=no es una url\nSUPABASE_ANON_KEY=clave\n",
         {"SUPABASE_URL no es una dirección válida", "nube.env"}},
    };
    const EnvFileVariable variable(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(sin archivo)");
        QFile::remove(path);
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        QString problem;
        EXPECT_FALSE(loadBackendSettings(&problem));
        EXPECT_FALSE(problem.contains(QLatin1Char('\n'))) << problem.toStdString();
        for (const char* text : c.mentioned)
            EXPECT_TRUE(problem.contains(QString::fromUtf8(text))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("clave"))) << "never echo the key";
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("export SUPABASE_URL=\"http://127.0.0.1:54321\"\nSUPABASE_ANON_KEY = 'eyJ.abc'\n");
    file.close();
    const auto settings = loadBackendSettings(nullptr);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->url, QUrl(QStringLiteral("http://127.0.0.1:54321")));
    EXPECT_EQ(settings->anonKey, QStringLiteral("eyJ.abc"));
    EXPECT_EQ(settings->supportWhatsAppNumber, QString()) << "optional";

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("SUPPORT_WHATSAPP_NUMBER=\"+52 998 123 4567\"\n");
    file.close();
    const auto withSupport = loadBackendSettings(nullptr);
    ASSERT_TRUE(withSupport);
    EXPECT_EQ(withSupport->supportWhatsAppNumber, QStringLiteral("+52 998 123 4567"));
}

TEST(EnvFile, LooksForTheSettingsInOrder) {
    // Which of the places hold a file: the variable's own file, the system file, the two development
    // copies. The variable wins even when its file is missing, so a wrong path is reported, not bypassed.
    struct Case {
        const char* name;
        bool variableSet;
        bool variableFileExists;
        bool systemFileExists;
        bool firstDevelopmentFileExists;
        bool secondDevelopmentFileExists;
        const char* expected; // file name; "" when none is found
    };
    const Case cases[] = {
        {"variable over every other", true, true, true, true, true, "elegido.env"},
        {"variable even when missing", true, false, true, true, true, "elegido.env"},
        {"system file over development copies", false, false, true, true, true, "tavoru.env"},
        {"development copy beside the program", false, false, false, true, true, "junto.env"},
        {"development copy in share", false, false, false, false, true, "share.env"},
        {"none", false, false, false, false, false, ""},
    };
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const EnvFilePlaces places{path("tavoru.env"), {path("junto.env"), path("share.env")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<const char*, bool> files[] = {{"elegido.env", c.variableFileExists},
                                                      {"tavoru.env", c.systemFileExists},
                                                      {"junto.env", c.firstDevelopmentFileExists},
                                                      {"share.env", c.secondDevelopmentFileExists}};
        for (const auto& [name, exists] : files) {
            QFile file(path(name));
            if (exists)
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            else
                QFile::remove(path(name));
        }
        const EnvFileVariable variable(c.variableSet ? path("elegido.env") : QString());
        EXPECT_EQ(locateEnvFile(places), *c.expected ? path(c.expected) : QString());
    }

    // With none, the sentence says what to write into the system file and where else it looked.
    QString problem;
    EXPECT_FALSE(loadBackendSettings(&problem, places));
    EXPECT_FALSE(problem.contains(QLatin1Char('\n'))) << problem.toStdString();
    for (const QString& part : {QStringLiteral("SUPABASE_URL y SUPABASE_ANON_KEY en ") + path("tavoru.env"),
                                path("junto.env"), path("share.env"), QStringLiteral("TAVORU_ENV_FILE")})
        EXPECT_TRUE(problem.contains(part)) << problem.toStdString();
}
