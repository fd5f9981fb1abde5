#pragma once

// Collects the texts of the messages the program shows through its message service while it
// lives (the recording service stays in place for everything else).

#include "FileUi.h"

#include <QStringList>

namespace TensoriaTest {

class ShownMessages : public ConfigFilesUnit::RecordingFileUi {
public:
    explicit ShownMessages(QStringList& texts) : texts_(texts) { ConfigFilesUnit::SetFileUi(this); }
    ~ShownMessages() override { ConfigFilesUnit::SetFileUi(nullptr); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    void ShowMessage(const QString& text, const QString& caption, ConfigFilesUnit::MessageIcon icon) override
    {
        texts_ << text;
        RecordingFileUi::ShowMessage(text, caption, icon);
    }

private:
    QStringList& texts_;
};

}  // namespace TensoriaTest
