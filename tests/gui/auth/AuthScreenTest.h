#pragma once

#include "AwaitTask.h"
#include "GuiFixture.h"
#include "LocalBackendProcess.h"
#include "SupabaseClient.h"

#include <QLineEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tavoru::test {

// One window, fresh services and (unless the test needs none) a fresh local backend per test; the
// backend client talks to it and records the pages it would open in the browser instead of
// opening them.
class AuthScreenTest : public GuiFixture {
protected:
    static inline const QString kEmail = QStringLiteral("ana@example.com");
    static inline const QString kPassword = QStringLiteral("secreta123");

    // False for tests that never reach the backend: they run without starting a server.
    virtual bool usesBackend() const { return true; }

    void SetUp() override {
        if (usesBackend())
            server = std::make_unique<LocalBackendProcess>();
        restart([this](SupabaseClient::Options& options) {
            if (server) {
                options.url = QUrl(server->url());
                options.anonKey = server->anonKey();
            }
            options.openUrl = [this](const QUrl& url) {
                openedUrls.append(url);
                return true;
            };
        });
        openWindow();
        consoleLines().clear();
        previousHandler = qInstallMessageHandler(&AuthScreenTest::recordConsole);
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        harness.reset();
    }

    SupabaseClient& client() { return *services->backend; }
    PreferencesService& preferences() { return services->services.preferences; }

    // Creates the teacher's account, which leaves it signed in; returns its identifier.
    QString signUpTeacher() {
        await(client().signUp(kEmail, kPassword));
        return client().currentUser()->id;
    }

    // The visible widget of that name and type in the window, or a test failure.
    template <typename T = QWidget> T* find(const QString& name) {
        T* widget = findVisible<T>(harness->shell.get(), name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* input(const QString& name) { return find<QLineEdit>(name); }

    SnackKind snackKind() { return harness->shell->snackBar().currentKind(); }

    // Whether a console diagnostic contains `text`.
    static bool consoleHas(const QString& text) {
        for (const QString& line : consoleLines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    std::unique_ptr<LocalBackendProcess> server;
    QList<QUrl> openedUrls;

private:
    static QStringList& consoleLines() {
        static QStringList lines;
        return lines;
    }
    static void recordConsole(QtMsgType, const QMessageLogContext&, const QString& message) {
        consoleLines().append(message);
    }

    QtMessageHandler previousHandler = nullptr;
};

} // namespace tavoru::test
