#pragma once

// Watches the program's jobs as the progress window does: counts their starts and ends and, when
// asked, stops each job as it starts (its Cancel pressed before its first step).

#include "JobManager.h"

#include <QObject>

namespace TensoriaTest {

class JobWatch : public QObject {
public:
    JobWatch()
    {
        Tensoria::JobManager& jobs = Tensoria::JobManager::Instance();
        connect(&jobs, &Tensoria::JobManager::started, this, [this, &jobs] {
            ++begun;
            if (stop) jobs.running()->cancel();
        });
        connect(&jobs, &Tensoria::JobManager::finished, this, [this] { ++ended; });
    }

    bool stop = false;  ///< stop every job as it starts
    int begun = 0, ended = 0;
};

}  // namespace TensoriaTest
