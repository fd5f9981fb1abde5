/*
 * Gives a test its own temporary folder, points the global database path at it and makes a fresh
 * data module current, so the test can build databases from SQL and connect to them. SetUp saves
 * the two global parameters it overwrites and TearDown puts them back, so a derived fixture that
 * overrides either must call the base version as well.
 */
#pragma once

// A database folder of its own per test, a database module on it, and databases made by SQL.

#include "DBModulX.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ShippedDatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class DatabaseFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedPath = Parameter::DatabasePath;
        savedVersion = Parameter::IntVersion;
        // QTemporaryDir::path() ends without a slash, so it is added here.
        Parameter::DatabasePath = dir.path() + QLatin1Char('/');
        Parameter::IntVersion = 5002;
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }
    void TearDown() override
    {
        // The module goes while the folder still exists; dir is removed later, with the fixture
        // object itself.
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
        Parameter::DatabasePath = savedPath;
        Parameter::IntVersion = savedVersion;
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    /// Creates a database file from SQL statements.
    void MakeDatabase(const QString& name, const QString& script) const
    {
        QString error;
        ASSERT_TRUE(ShippedDatabases::BuildDatabaseFromScript(Path(name), script, error)) << error.toStdString();
    }

    /// Connects the connection to an existing database file.
    bool Open(TDBConnection& connection, const QString& file) const
    {
        connection.ConnectionString = file;
        return module->ConnectToDB(connection);
    }

    static QByteArray Hash(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array, so an absent file compares equal
        // before and after.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir;
    std::unique_ptr<TDataModuleX> module;
    QString savedPath;
    int savedVersion = 0;
};
