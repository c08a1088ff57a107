/*
 * Turns a stream of plotter steps into cut-up pen paths, and feeds one such stream to several
 * writers at once. The producer's calls become steps gathered into chunks. Each writer draws the
 * chunks in order on its own task, where PathWriter::draw groups points into runs of one pen
 * style. The chunk queue is shared under a mutex and bounded, so a slow writer holds the producer
 * back. The pipeline must be finished before its shared state goes, which the destructor sees to.
 */
#include "platform/devices/plotter7475_sheet.h"
#include "platform/devices/plotter7475_font.h"
#include "platform/devices/plotter7475_paths.h"
#include "platform/formats/workers.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace platform {

PenColour PenColourOf(int pen) {
    static const PenColour table[] = {{0, 0, 0},     {0, 0, 0},      {0.85, 0, 0},
                                      {0, 0.6, 0},   {0, 0, 0.85},   {0.75, 0, 0.75},
                                      {0, 0.6, 0.7}, {0.95, 0.5, 0}, {0.5, 0.3, 0.1}};
    // Pens outside 0 to 8 fall back to entry 0, so pen 9 comes out black.
    return table[pen >= 0 && pen <= 8 ? pen : 0];
}

// The percentages alternate drawn and blank parts of one pattern. Line type -4 with a pattern
// length of 200 uses row 4 and gives 160, 20, 0, 20, where the 0 is a dot. An empty result means
// no dashing: solid lines, type 0 and types beyond 6 either way.
std::vector<double> DashLengths(const PenStyle& style) {
    static const std::vector<double> percent[] = {{},
                                                  {0, 100},
                                                  {50, 50},
                                                  {70, 30},
                                                  {80, 10, 0, 10},
                                                  {70, 10, 10, 10},
                                                  {50, 10, 10, 10, 10, 10}};
    int t = std::abs(style.lineType);
    if (style.lineType == kSolidLine || t > 6) return {};
    std::vector<double> out;
    for (double p : percent[t])
        out.push_back(p / 100.0 * style.patternLength);
    return out;
}

void PathWriter::draw(std::span<const SheetStep> steps) {
    for (const SheetStep& s : steps) {
        switch (s.kind) {
        case SheetStep::Style: {
            PenStyle next{s.pen, s.lineType, s.at.f.x};
            // Only a real change of style ends the run. The next one is not begun here but by the
            // first point that follows, so styles set without drawing leave no empty runs.
            if (inRun_ && !(next == style_)) {
                endRun();
                inRun_ = false;
            }
            style_ = next;
            dots_ = next.lineType == 0;
            break;
        }
        case SheetStep::LetterSize:
            lettering_.width = s.at.d.x, lettering_.height = s.at.d.y;
            break;
        case SheetStep::LetterDirection:
            lettering_.dirX = s.at.d.x, lettering_.dirY = s.at.d.y;
            break;
        case SheetStep::Glyph:
            if (placesGlyphs_) {
                // A character counts as one point of its run, as a stroke that begins.
                runStep(SheetStep::Move);
                // For glyph steps the pen field carries the character code, not a pen number.
                glyph(uint8_t(s.pen), s.at.d.x, s.at.d.y, lettering_);
                break;
            }
            if (outside(uint8_t(s.pen), s.at.d.x, s.at.d.y, lettering_, style_)) {
                // Its strokes begin and end as if drawn, so that the runs are cut where they
                // would be; no point of them is placed or drawn.
                for (const std::vector<FontPoint>& stroke :
                     StrokeFont::Simplex().glyph(uint8_t(s.pen)).strokes)
                    for (std::size_t i = 0; i < stroke.size(); ++i) {
                        runStep(i ? SheetStep::Line : SheetStep::Move);
                        if (i == 0) moveTo(s.at.d.x, s.at.d.y);
                    }
                break;
            }
            // Drawn stroke by stroke, each point rounded as the pen's points are.
            PlaceGlyph(StrokeFont::Simplex().glyph(uint8_t(s.pen)), {s.at.d.x, s.at.d.y},
                       lettering_, [this](std::span<const PlotPoint> stroke) {
                           for (std::size_t i = 0; i < stroke.size(); ++i)
                               point(i ? SheetStep::Line : SheetStep::Move, float(stroke[i].x),
                                     float(stroke[i].y));
                       });
            glyphDrawn();
            break;
        default:
            point(s.kind, s.at.f.x, s.at.f.y);
            break;
        }
    }
}

// Must be called before the point itself is placed, since it may open or replace the path. A run
// at its limit is cut at the next stroke start; a single stroke that goes on is cut only at four
// times the limit. With a limit of 1000, a Move cuts from 1000 points on, a Line from 4000.
void PathWriter::runStep(SheetStep::Kind kind) {
    if (!inRun_) {
        beginRun(style_);
        inRun_ = true;
        runPoints_ = 0;
    } else if (runPoints_ >= maxRunPoints_ &&
               (kind == SheetStep::Move || runPoints_ >= 4 * maxRunPoints_)) {
        // A long run goes on in a new path; a stroke split there goes on from its last point.
        endRun();
        beginRun(style_);
        runPoints_ = 0;
        // Dots need no such start, as each of them moves to its own place.
        if (kind == SheetStep::Line && !dots_) moveTo(lastX_, lastY_);
    }
    ++runPoints_;
}

void PathWriter::point(SheetStep::Kind kind, double x, double y) {
    runStep(kind);
    // Line type 0 marks only the points: each gets a segment of no length, and nothing joins it to
    // the one before.
    if (dots_) {
        moveTo(x, y);
        lineTo(x, y);
    } else if (kind == SheetStep::Move) {
        moveTo(x, y);
    } else {
        lineTo(x, y);
    }
    lastX_ = x;
    lastY_ = y;
}

void PathWriter::finish() {
    if (inRun_) endRun();
    inRun_ = false;
    complete();
}

// The chunks in flight, shared by the producer and the writers' threads. Chunk number n is
// queue[n - first]; a chunk leaves the queue when every writer has drawn it.
struct SheetPipeline::Shared {
    using Chunk = std::vector<SheetStep>;
    static constexpr std::size_t kMaxChunks = 8;

    struct Worker {
        std::unique_ptr<SheetWriter> writer;
        // Number of the chunk this worker draws next, counted from the start of the stream. Other
        // workers read it to decide what can leave the queue, so it changes only under the mutex.
        std::size_t next = 0;
        Workers::Task task;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<const Chunk>> queue;
    std::size_t first = 0;
    bool closed = false;
    std::vector<Worker> workers;

    void run(Worker& w) {
        for (;;) {
            std::shared_ptr<const Chunk> chunk;
            {
                std::unique_lock lock(mutex);
                // first + queue.size() is the count of chunks sent so far. With first 5 and three
                // queued, chunks 5 to 7 are there and a worker whose next is 8 waits.
                changed.wait(lock, [&] { return w.next < first + queue.size() || closed; });
                // Closing alone does not end the loop; a worker leaves only once it has also drawn
                // all that was queued.
                if (w.next >= first + queue.size()) break;
                chunk = queue[w.next - first];
            }
            // Drawn without the lock, so that writers work side by side and the producer can go on
            // queueing.
            w.writer->draw(*chunk);
            std::lock_guard lock(mutex);
            ++w.next;
            // The slowest worker decides: with next at 6, 7 and 9 and first at 5, only chunk 5 is
            // dropped.
            while (!queue.empty()) {
                bool allDone = true;
                for (const Worker& o : workers)
                    allDone = allDone && o.next > first;
                if (!allDone) break;
                queue.pop_front();
                ++first;
            }
            // Wakes the producer, which may be waiting for room in the queue.
            changed.notify_all();
        }
        w.writer->finish();
    }
};

SheetPipeline::SheetPipeline(std::vector<std::unique_ptr<SheetWriter>> writers)
    : shared_(std::make_unique<Shared>()) {
    chunk_.reserve(chunkSteps_);
    // Sized once and never again, because the tasks keep references to the elements.
    shared_->workers.resize(writers.size());
    for (std::size_t i = 0; i < writers.size(); ++i)
        shared_->workers[i].writer = std::move(writers[i]);
    // Started only after every writer is in place, since a running task looks through all the
    // workers.
    for (Shared::Worker& w : shared_->workers)
        w.task = Workers::start([this, &w] { shared_->run(w); });
}

SheetPipeline::~SheetPipeline() {
    finish();
}

void SheetPipeline::style(const PenStyle& s) {
    SheetStep step = SheetStep::Point(SheetStep::Style, float(s.patternLength), 0);
    step.pen = int16_t(s.pen);
    step.lineType = s.lineType;
    add(step);
}

void SheetPipeline::glyph(uint8_t c, PlotPoint cell, const Lettering& l) {
    // Size and direction are sent ahead of a character only when they differ from the last ones
    // sent, or when none have been. The writers keep them until the next change.
    if (!letteringSent_ || !(l == lettering_)) {
        add(SheetStep::Exact(SheetStep::LetterSize, 0, l.width, l.height));
        add(SheetStep::Exact(SheetStep::LetterDirection, 0, l.dirX, l.dirY));
        lettering_ = l;
        letteringSent_ = true;
    }
    add(SheetStep::Exact(SheetStep::Glyph, int16_t(c), cell.x, cell.y));
}

void SheetPipeline::send() {
    auto chunk = std::make_shared<const Shared::Chunk>(std::move(chunk_));
    // Chunks double up to kChunkSteps, so the first steps reach the writers early and long
    // drawings cost fewer handovers.
    chunkSteps_ = std::min(2 * chunkSteps_, kChunkSteps);
    chunk_ = Shared::Chunk();
    chunk_.reserve(chunkSteps_);
    std::unique_lock lock(shared_->mutex);
    // Blocks while kMaxChunks chunks are in flight, which bounds the memory held for slow writers.
    shared_->changed.wait(lock, [&] { return shared_->queue.size() < Shared::kMaxChunks; });
    shared_->queue.push_back(std::move(chunk));
    shared_->changed.notify_all();
}

void SheetPipeline::finish() {
    if (finished_) return;
    finished_ = true;
    // The last, partly filled chunk has to be queued before closed is set, or workers could leave
    // without it.
    if (!chunk_.empty()) send();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        shared_->changed.notify_all();
    }
    // Waited for outside the lock, which the workers need to draw what remains.
    for (Shared::Worker& w : shared_->workers)
        w.task.wait();
}

} // namespace platform
