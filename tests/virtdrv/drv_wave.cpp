// The one wave render endpoint that Wine's mmdevapi offers to winmm: it takes
// audio and plays it out in real time without sound.
#include "drv.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

namespace virtdrv {
namespace {

// Key returned by GetEndpointIDs; GetAudioEndpoint accepts only this value.
constexpr GUID kEndpointGuid = {0x6b1e0c42, 0x1f0a, 0x4c9e, {0x9a, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
// Written as SubFormat of the 32-bit float mix format in GetMixFormat.
constexpr GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr wchar_t kEndpointName[] = L"Virtual Wave Out";
// In 100-ns units. It is Ticker's interval, the reported latency and the default period, and
// Initialize makes the buffer at least two periods long.
constexpr REFERENCE_TIME kPeriod = 100000;  // 10 ms
constexpr size_t kMaxChannels = 8;

// Requires 1 to kMaxChannels channels, a nonzero rate and nBlockAlign equal to channels * bits / 8
// (stereo 16-bit: 4). For WAVE_FORMAT_EXTENSIBLE only the size of the extension is checked.
bool FormatSupported(const WAVEFORMATEX* f) {
  if (!f || !f->nChannels || f->nChannels > kMaxChannels || !f->nSamplesPerSec ||
      f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8)
    return false;
  switch (f->wFormatTag) {
    case WAVE_FORMAT_PCM:
      return f->wBitsPerSample == 8 || f->wBitsPerSample == 16 || f->wBitsPerSample == 24 || f->wBitsPerSample == 32;
    case WAVE_FORMAT_IEEE_FLOAT:
      return f->wBitsPerSample == 32;
    case WAVE_FORMAT_EXTENSIBLE:
      return f->cbSize >= sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  }
  return false;
}

// One object serves all four interfaces. ReleaseBuffer counts written_ frames, and Advance moves
// played_ forward with elapsed QPC time while started, so padding is their difference. lock_
// guards started_, written_, played_, last_, fraction_ and event_.
class WaveClient final : public IAudioClient, public IAudioRenderClient, public IAudioClock, public IAudioStreamVolume {
 public:
  WaveClient() {
    InitializeSRWLock(&lock_);
    for (float& v : volume_) v = 1.0f;
  }

  // IUnknown, shared by all four interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // IUnknown maps to the IAudioClient pointer, so each IUnknown query yields the same identity.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IAudioClient))
      *out = static_cast<IAudioClient*>(this);
    else if (iid == __uuidof(IAudioRenderClient))
      *out = static_cast<IAudioRenderClient*>(this);
    else if (iid == __uuidof(IAudioClock))
      *out = static_cast<IAudioClock*>(this);
    else if (iid == __uuidof(IAudioStreamVolume))
      *out = static_cast<IAudioStreamVolume*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = InterlockedDecrement(&refs_);
    // The last Release runs the private destructor, which stops Ticker.
    if (!n) delete this;
    return n;
  }

  // IAudioClient
  HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE, DWORD, REFERENCE_TIME duration, REFERENCE_TIME,
                                       const WAVEFORMATEX* f, LPCGUID) override {
    // A non-empty format_ doubles as the initialized flag, so a second Initialize is refused.
    if (!format_.empty()) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (!FormatSupported(f)) return AUDCLNT_E_UNSUPPORTED_FORMAT;
    // PCM copies only the base structure, since PCM ignores cbSize; other tags include cbSize
    // extra bytes, for example 22 for WAVEFORMATEXTENSIBLE.
    const size_t size = sizeof(WAVEFORMATEX) + (f->wFormatTag == WAVE_FORMAT_PCM ? 0 : f->cbSize);
    format_.assign(reinterpret_cast<const BYTE*>(f), reinterpret_cast<const BYTE*>(f) + size);
    if (duration < 2 * kPeriod) duration = 2 * kPeriod;
    // Frames = duration * rate / 10,000,000. Example: the minimum 200,000 (20 ms) at 44,100 Hz
    // gives 882 frames.
    bufferFrames_ = static_cast<UINT32>(duration * f->nSamplesPerSec / 10000000);
    // GetBuffer hands out this storage; the driver never reads what is written there.
    buffer_.assign(static_cast<size_t>(bufferFrames_) * f->nBlockAlign, 0);
    // Manual-reset event that Ticker waits on as its timer; the destructor sets it to end Ticker.
    quit_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ticker_ = CreateThread(nullptr, 0, Ticker, this, 0, nullptr);
    // The log records the rate as msg and the format bytes as data.
    Log({Kind::WaveOpen, 0, f->nSamplesPerSec, 0, nullptr, 0, static_cast<DWORD>(size), f, static_cast<DWORD>(size)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32* frames) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = bufferFrames_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME* latency) override {
    *latency = kPeriod;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32* frames) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = Padding();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX* f,
                                              WAVEFORMATEX** closest) override {
    // No closest match is ever offered.
    if (closest) *closest = nullptr;
    return FormatSupported(f) ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
  }
  HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX** out) override {
    // Stereo 44.1 kHz 32-bit float in an extensible format, allocated with CoTaskMemAlloc for the
    // caller to free with CoTaskMemFree.
    auto* w = static_cast<WAVEFORMATEXTENSIBLE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE)));
    if (!w) return E_OUTOFMEMORY;
    *w = WAVEFORMATEXTENSIBLE{};
    w->Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    w->Format.nChannels = 2;
    w->Format.nSamplesPerSec = 44100;
    w->Format.wBitsPerSample = 32;
    w->Format.nBlockAlign = 8;
    w->Format.nAvgBytesPerSec = 44100 * 8;
    w->Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    w->Samples.wValidBitsPerSample = 32;
    w->dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
    w->SubFormat = kSubtypeFloat;
    *out = &w->Format;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME* def, REFERENCE_TIME* min) override {
    if (def) *def = kPeriod;
    if (min) *min = kPeriod / 2;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Start() override { return Run(true, Kind::WaveStart); }
  HRESULT STDMETHODCALLTYPE Stop() override { return Run(false, Kind::WaveStop); }
  // Allowed only while stopped; zeroing both counters sets padding and position back to 0.
  HRESULT STDMETHODCALLTYPE Reset() override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    AcquireSRWLockExclusive(&lock_);
    const bool started = started_;
    if (!started) written_ = played_ = 0;
    ReleaseSRWLockExclusive(&lock_);
    if (started) return AUDCLNT_E_NOT_STOPPED;
    Log({Kind::WaveReset});
    return S_OK;
  }
  // May be called before or after Start; Ticker reads event_ under the same lock.
  HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE event) override {
    AcquireSRWLockExclusive(&lock_);
    event_ = event;
    ReleaseSRWLockExclusive(&lock_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetService(REFIID iid, void** out) override {
    // IAudioClient is refused here; other interfaces resolve as in QueryInterface.
    if (iid == __uuidof(IAudioClient)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return QueryInterface(iid, out);
  }

  // IAudioRenderClient
  HRESULT STDMETHODCALLTYPE GetBuffer(UINT32 frames, BYTE** data) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    // The request must fit in the free space, bufferFrames_ minus padding; the same buffer start
    // is returned every time.
    if (frames > bufferFrames_ - Padding()) return AUDCLNT_E_BUFFER_TOO_LARGE;
    *data = buffer_.data();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 frames, DWORD) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    // Checked against the free space as it is now, which Advance may have enlarged since
    // GetBuffer.
    if (frames > bufferFrames_ - Padding()) return AUDCLNT_E_INVALID_SIZE;
    AcquireSRWLockExclusive(&lock_);
    written_ += frames;
    ReleaseSRWLockExclusive(&lock_);
    Log({Kind::WaveData, 0, frames, 0, nullptr, 0, frames * Format()->nBlockAlign});
    return S_OK;
  }

  // IAudioClock: position in bytes.
  HRESULT STDMETHODCALLTYPE GetFrequency(UINT64* frequency) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    *frequency = static_cast<UINT64>(Format()->nSamplesPerSec) * Format()->nBlockAlign;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPosition(UINT64* position, UINT64* qpcPosition) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    AcquireSRWLockExclusive(&lock_);
    // Advancing first makes the position reflect the current time.
    Advance();
    *position = played_ * Format()->nBlockAlign;
    ReleaseSRWLockExclusive(&lock_);
    // Converts ticks to 100-ns units; 30,000,000 ticks at 10 MHz gives 30,000,000.
    if (qpcPosition) *qpcPosition = static_cast<UINT64>(QpcNow() * 10000000.0 / QpcFrequency());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCharacteristics(DWORD* c) override {
    *c = 0;
    return S_OK;
  }

  // IAudioStreamVolume
  HRESULT STDMETHODCALLTYPE GetChannelCount(UINT32* n) override {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    *n = Format()->nChannels;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetChannelVolume(UINT32 i, const float v) override {
    // Volumes are kept per slot up to kMaxChannels whatever the format's channel count, and are
    // only stored, never applied.
    if (i >= kMaxChannels) return E_INVALIDARG;
    volume_[i] = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetChannelVolume(UINT32 i, float* v) override {
    if (i >= kMaxChannels) return E_INVALIDARG;
    *v = volume_[i];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllVolumes(UINT32 n, const float* v) override {
    // Copies min(n, kMaxChannels) values.
    for (UINT32 i = 0; i < n && i < kMaxChannels; ++i) volume_[i] = v[i];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAllVolumes(UINT32 n, float* v) override {
    for (UINT32 i = 0; i < n && i < kMaxChannels; ++i) v[i] = volume_[i];
    return S_OK;
  }

 private:
  ~WaveClient() {
    // Only an initialized client has a ticker; quit is set and Ticker joined before the handles
    // are closed and the object freed.
    if (ticker_) {
      SetEvent(quit_);
      WaitForSingleObject(ticker_, INFINITE);
      CloseHandle(ticker_);
      CloseHandle(quit_);
      Log({Kind::WaveClose});
    }
  }

  // Valid only when format_ is non-empty.
  const WAVEFORMATEX* Format() const { return reinterpret_cast<const WAVEFORMATEX*>(format_.data()); }

  // Plays out what the time since the last look allows; the clock stands while nothing is left.
  void Advance() {
    const LONGLONG now = QpcNow();
    if (started_) {
      // Whole frames are elapsed ticks * rate / frequency plus the carried fraction. Example: 1 ms
      // at 44,100 Hz is 44.1, so 44 frames are played and 0.1 carried. The caller must hold lock_.
      const double frames = static_cast<double>(now - last_) * Format()->nSamplesPerSec / QpcFrequency() + fraction_;
      UINT64 step = static_cast<UINT64>(frames);
      fraction_ = frames - static_cast<double>(step);
      // Running out of written frames stops the clock at written_ and drops the fraction, so later
      // data starts clean.
      if (played_ + step >= written_) {
        step = written_ - played_;
        fraction_ = 0;
      }
      played_ += step;
    }
    // last_ also moves while stopped, so time spent stopped is not played after Start.
    last_ = now;
  }

  UINT32 Padding() {
    // Takes lock_ itself, so callers must not hold it.
    AcquireSRWLockExclusive(&lock_);
    Advance();
    const UINT32 n = static_cast<UINT32>(written_ - played_);
    ReleaseSRWLockExclusive(&lock_);
    return n;
  }

  HRESULT Run(bool start, Kind kind) {
    if (format_.empty()) return AUDCLNT_E_NOT_INITIALIZED;
    AcquireSRWLockExclusive(&lock_);
    const bool change = started_ != start;
    // Advance runs before started_ flips, so time before Start is not counted and time up to Stop
    // is.
    Advance();
    started_ = start;
    ReleaseSRWLockExclusive(&lock_);
    // Start while started gives AUDCLNT_E_NOT_STOPPED, Stop while stopped gives S_FALSE; neither
    // is logged.
    if (!change) return start ? AUDCLNT_E_NOT_STOPPED : S_FALSE;
    Log({kind});
    return S_OK;
  }

  // Signals the client's event once a period while the stream runs.
  static DWORD WINAPI Ticker(void* self) {
    auto* c = static_cast<WaveClient*>(self);
    // kPeriod / 10000 is 10 ms; a time-out is a tick, and the quit signal ends the loop.
    while (WaitForSingleObject(c->quit_, static_cast<DWORD>(kPeriod / 10000)) == WAIT_TIMEOUT) {
      AcquireSRWLockShared(&c->lock_);
      if (c->started_ && c->event_) SetEvent(c->event_);
      ReleaseSRWLockShared(&c->lock_);
    }
    return 0;
  }

  // The first reference is the one GetAudioEndpoint hands out.
  LONG refs_ = 1;
  SRWLOCK lock_;
  std::vector<BYTE> format_;  // the WAVEFORMATEX given to Initialize; empty before
  std::vector<BYTE> buffer_;
  UINT32 bufferFrames_ = 0;
  HANDLE event_ = nullptr;
  HANDLE quit_ = nullptr;
  HANDLE ticker_ = nullptr;
  bool started_ = false;
  // Frame counts since Initialize or Reset; written_ - played_ is the padding.
  UINT64 written_ = 0;
  UINT64 played_ = 0;
  LONGLONG last_ = 0;
  // Fraction of a frame left over from the last Advance.
  double fraction_ = 0;
  float volume_[kMaxChannels];
};

// Raw, uninitialized memory from the process heap, so mmdevapi can free it with HeapFree; no
// constructors run.
template <typename T>
T* HeapNew(size_t n) {
  return static_cast<T*>(HeapAlloc(GetProcessHeap(), 0, n * sizeof(T)));
}

}  // namespace
}  // namespace virtdrv

using namespace virtdrv;

// mmdevapi's driver interface; the lists are freed by mmdevapi with HeapFree.
extern "C" HRESULT WINAPI GetEndpointIDs(EDataFlow flow, WCHAR*** ids, GUID** guids, UINT* count, UINT* def) {
  *ids = nullptr;
  *guids = nullptr;
  *count = 0;
  *def = static_cast<UINT>(-1);
  // Capture and other flows report no endpoints, with default index UINT max.
  if (flow != eRender) return S_OK;
  *ids = HeapNew<WCHAR*>(1);
  (*ids)[0] = HeapNew<WCHAR>(ARRAYSIZE(kEndpointName));
  // sizeof covers the whole array, so the terminating null is copied; ARRAYSIZE counts it as well.
  memcpy((*ids)[0], kEndpointName, sizeof kEndpointName);
  *guids = HeapNew<GUID>(1);
  (*guids)[0] = kEndpointGuid;
  *count = 1;
  *def = 0;
  return S_OK;
}

extern "C" HRESULT WINAPI GetAudioEndpoint(void* key, IMMDevice*, IAudioClient** out) {
  *out = nullptr;
  // key is read as the GUID given out by GetEndpointIDs; the new client starts with one reference,
  // owned by the caller.
  if (*static_cast<const GUID*>(key) != kEndpointGuid) return AUDCLNT_E_DEVICE_INVALIDATED;
  *out = new WaveClient;
  return S_OK;
}
