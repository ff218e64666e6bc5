// The music library: libopenmpt decodes, ALSA plays, one render thread in
// between. The program's thread and the render thread share the decoder under
// one lock; the render thread never holds it while it talks to the device, so
// the program's calls never wait on the sound card.
#include "modplay/modplay.h"

#include "modplay/Decoder.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Device buffer: enough to ride out a busy moment of the program on a slow machine.
constexpr unsigned kLatencyUs = 200000;
// Fade at MusicFree, so a module stopped mid-note doesn't click.
constexpr int kFadeMs = 15;

// The screen is in raw mode: ALSA may print nothing.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::vector<char> ReadWholeFile(const char* path) {
  std::vector<char> data;
  FILE* f = std::fopen(path, "rb");
  if (!f) return data;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  if (std::ferror(f)) data.clear();
  std::fclose(f);
  return data;
}

class Player {
 public:
  ~Player() {
    try {
      Shutdown();
    } catch (...) {
    }
  }

  bool Start(int32_t device, int32_t freq);
  void Shutdown();
  bool Load(const void* data, size_t size, int32_t flags);
  void Play();
  void Unload();

  std::atomic<int32_t> volume{100};

 private:
  void Run();
  void Write(std::vector<int16_t>& buf, bool& streaming);
  void Pace(Clock::time_point now);
  openmpt_module* DetachLocked();

  // Set by Start and Shutdown on the program's thread while no render thread runs.
  snd_pcm_t* pcm_ = nullptr;
  int32_t rate_ = 0;
  size_t chunk_ = 0;
  size_t bufferFrames_ = 0;
  size_t periodFrames_ = 0;
  std::thread thread_;

  // Shared with the render thread, under mu_.
  std::mutex mu_;
  std::condition_variable wake_;
  openmpt_module* mod_ = nullptr;
  int32_t flags_ = 0;
  bool playing_ = false;
  bool quit_ = false;
  std::vector<int16_t> tail_;  // the fade of a module just freed, still to be written

  // The render thread's own pacing clock.
  Clock::time_point start_;
  uint64_t sent_ = 0;
};

void ReleaseAlsaConfig() {
  snd_config_update_free_global();
  snd_lib_error_set_handler(nullptr);
}

bool Player::Start(int32_t device, int32_t freq) {
  if (pcm_) return true;
  if (device < -1 || freq < 8000 || freq > 192000) return false;
  snd_lib_error_set_handler(SilentAlsaError);
  const std::string name = device == -1 ? std::string("default") : "plughw:" + std::to_string(device);
  snd_pcm_t* pcm = nullptr;
  // Opened non-blocking so a device held by someone else fails at once instead
  // of hanging the program's start; writes block again afterwards.
  if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    ReleaseAlsaConfig();
    return false;
  }
  snd_pcm_uframes_t buffer = 0, period = 0;
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 2, static_cast<unsigned>(freq), 1,
                         kLatencyUs) < 0 ||
      snd_pcm_get_params(pcm, &buffer, &period) < 0 || buffer == 0) {
    snd_pcm_close(pcm);
    ReleaseAlsaConfig();
    return false;
  }
  pcm_ = pcm;
  rate_ = freq;
  bufferFrames_ = buffer;
  periodFrames_ = std::max<size_t>(period, 1);
  // Every wake-up of the render thread costs about as much CPU as rendering a
  // tenth of a second (cold caches, the trip through ALSA): so it renders
  // close to a whole buffer at a time, not one period.
  chunk_ = std::clamp<size_t>(buffer, 64, modplay::kMaxChunk);
  quit_ = false;
  try {
    thread_ = std::thread(&Player::Run, this);
  } catch (...) {
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    ReleaseAlsaConfig();
    return false;
  }
  return true;
}

void Player::Shutdown() {
  if (!pcm_) return;
  openmpt_module* old;
  {
    std::lock_guard lk(mu_);
    old = DetachLocked();
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();  // the thread writes the fade and drains before it ends
  if (old) openmpt_module_destroy(old);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  tail_.clear();
  ReleaseAlsaConfig();
}

bool Player::Load(const void* data, size_t size, int32_t flags) {
  if (!pcm_) return false;
  // Parsed before taking the lock: a large module must not hold up the render thread.
  openmpt_module* mod = modplay::OpenModule(data, size, flags);
  if (!mod) return false;
  openmpt_module* old;
  {
    std::lock_guard lk(mu_);
    old = DetachLocked();
    mod_ = mod;
    flags_ = flags;
  }
  if (old) openmpt_module_destroy(old);
  return true;
}

void Player::Play() {
  {
    std::lock_guard lk(mu_);
    if (!mod_) return;
    if (flags_ & MODPLAY_MUSIC_POSRESET) openmpt_module_set_position_order_row(mod_, 0, 0);
    playing_ = true;
  }
  wake_.notify_all();
}

void Player::Unload() {
  openmpt_module* old;
  {
    std::lock_guard lk(mu_);
    old = DetachLocked();
  }
  wake_.notify_all();
  if (old) openmpt_module_destroy(old);
}

// Takes the module away from the render thread; a playing one leaves a short
// fade behind for the thread to write. The caller destroys it after unlocking.
openmpt_module* Player::DetachLocked() {
  openmpt_module* old = mod_;
  if (old && playing_) {
    std::vector<int16_t> fade(static_cast<size_t>(rate_) * kFadeMs / 1000 * 2);
    const size_t frames = openmpt_module_read_interleaved_stereo(old, rate_, fade.size() / 2, fade.data());
    for (size_t i = 0; i < frames; ++i) {
      const double gain = 1.0 - static_cast<double>(i + 1) / static_cast<double>(frames);
      fade[2 * i] = static_cast<int16_t>(fade[2 * i] * gain);
      fade[2 * i + 1] = static_cast<int16_t>(fade[2 * i + 1] * gain);
    }
    tail_.insert(tail_.end(), fade.begin(), fade.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  }
  mod_ = nullptr;
  playing_ = false;
  return old;
}

void Player::Run() {
  std::vector<int16_t> buf;
  bool streaming = false;  // data went to the device since it was last drained
  std::unique_lock lk(mu_);
  for (;;) {
    if (!tail_.empty()) {
      buf.swap(tail_);
      tail_.clear();
    } else if (playing_ && mod_) {
      buf.resize(chunk_ * 2);
      const size_t got = openmpt_module_read_interleaved_stereo(mod_, rate_, chunk_, buf.data());
      if (got == 0) {  // the end of a module that doesn't loop
        playing_ = false;
        continue;
      }
      buf.resize(got * 2);
    } else if (quit_) {
      break;
    } else if (streaming) {
      // Nothing to play: let the device play out what it holds, then stop it,
      // rather than leave it to run dry mid-buffer.
      lk.unlock();
      snd_pcm_drain(pcm_);
      streaming = false;
      lk.lock();
      continue;
    } else {
      wake_.wait(lk);
      continue;
    }
    lk.unlock();
    Write(buf, streaming);
    lk.lock();
  }
  lk.unlock();
  if (streaming) snd_pcm_drain(pcm_);
}

void Player::Write(std::vector<int16_t>& buf, bool& streaming) {
  const int32_t vol = volume.load(std::memory_order_relaxed);
  if (vol < 100) {
    for (auto& s : buf) s = static_cast<int16_t>(s * vol / 100);
  }
  const size_t frames = buf.size() / 2;
  if (!streaming) {
    snd_pcm_prepare(pcm_);
    start_ = Clock::now();
    sent_ = 0;
    streaming = true;
  } else {
    Pace(Clock::now());
  }
  size_t done = 0;
  int failures = 0;
  while (done < frames) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, buf.data() + done * 2, frames - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // An underrun or a suspend recovers; a device that is gone drops the
    // block, and the pacing keeps the thread at the speed of real time.
    if (n == 0 || ++failures > 2 || snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) break;
  }
  sent_ += frames;
}

// Devices that don't block (ALSA's null and file plug-ins) would let the
// thread render as fast as the CPU allows; so it never runs more than one
// buffer ahead of the monotonic clock.
void Player::Pace(Clock::time_point now) {
  const double limit = static_cast<double>(bufferFrames_) / rate_;
  const double lead = static_cast<double>(sent_) / rate_ - Seconds(now - start_).count();
  if (lead > limit) {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) == 0 && delay >= static_cast<snd_pcm_sframes_t>(periodFrames_)) {
      // A real device holds the data and blocks us: its clock rules, and a
      // card that runs a little fast must not be starved by ours.
      start_ = now - std::chrono::duration_cast<Clock::duration>(
                         Seconds(static_cast<double>(sent_ - static_cast<uint64_t>(delay)) / rate_));
    } else {
      std::this_thread::sleep_for(Seconds(lead - limit));
    }
  } else if (lead < -limit) {
    // Fell behind (the machine stalled): count afresh instead of catching up in a burst.
    start_ = now - std::chrono::duration_cast<Clock::duration>(Seconds(static_cast<double>(sent_) / rate_));
  }
}

Player& ThePlayer() {
  // Its destructor stops the thread when the process ends without MODPLAY_Free.
  static Player player;
  return player;
}

// Nothing leaves the library as an exception: its callers only know C. A
// failure reads as the zero result (or nothing happens).
template <typename F>
auto Guarded(F f) noexcept {
  using Result = decltype(f());
  try {
    return f();
  } catch (...) {
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
}

}  // namespace

extern "C" {

int32_t MODPLAY_Init(int32_t device, int32_t freq, int32_t /*flags*/) {
  return Guarded([&] { return ThePlayer().Start(device, freq) ? 1 : 0; });
}

void MODPLAY_Free(void) {
  Guarded([] { ThePlayer().Shutdown(); });
}

int32_t MODPLAY_MusicLoad(int32_t mem, const char* path, int32_t offset, int32_t length, int32_t flags) {
  return Guarded([&] {
    if (!path) return 0;
    if (mem != 0) {
      if (offset < 0 || length <= 0) return 0;
      return ThePlayer().Load(path + offset, static_cast<size_t>(length), flags) ? 1 : 0;
    }
    const std::vector<char> data = ReadWholeFile(path);
    return ThePlayer().Load(data.data(), data.size(), flags) ? 1 : 0;
  });
}

void MODPLAY_MusicPlay(void) {
  Guarded([] { ThePlayer().Play(); });
}

void MODPLAY_MusicFree(void) {
  Guarded([] { ThePlayer().Unload(); });
}

void MODPLAY_SetVolume(int32_t volume) { ThePlayer().volume.store(std::clamp<int32_t>(volume, 0, 100)); }

int32_t MODPLAY_GetVolume(void) { return ThePlayer().volume.load(); }

}  // extern "C"
