/*
 * Loads a Standard MIDI File, from disk or from a copied memory image, into the piece's track
 * slots, recomputes its timing, writes it back, and frees what the piece owns. Read loads the
 * whole file into m_pImage and hands it to Parse. Parse finds the header, then gives each track in
 * turn its start and the bytes left, and each track returns where the next chunk begins. Compute
 * times the tracks and recounts the slots and the tracks in use. Write, DeleteKind and the
 * Normalize methods call Compute first, so their counts match the tracks' contents.
 */
#include "MidiFile.h"

#include <share.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "MidiPlayer.h"
#include "MidiRecorder.h"

namespace {

// The zero after "MThd" is the first byte of the header length field that Parse reads at offset 4,
// so only a header whose length has a zero top byte is found.
const BYTE HeaderId[5] = {'M', 'T', 'h', 'd', 0};
const int HeaderSize = 14;
const char ImageName[] = "Corvane.mid";

// Start of the first "MThd" followed by a zero byte, or null.
const BYTE* FindHeader(const BYTE* image, DWORD size)
{
    // Each pass jumps i to the next 'M' that memchr finds; on a mismatch the loop increment
    // resumes one byte past it. For example, in "xxMThd\0..." the search finds index 2 and
    // compares five bytes there.
    for (DWORD i = 0; i + sizeof(HeaderId) <= size; i++) {
        const BYTE* p = (const BYTE*)memchr(image + i, 'M', size - i);
        if (!p)
            return nullptr;
        i = (DWORD)(p - image);
        if (i + sizeof(HeaderId) <= size && memcmp(p, HeaderId, sizeof(HeaderId)) == 0)
            return p;
    }
    return nullptr;
}

char* CopyString(const char* text)
{
    // Returns null when memory runs out instead of throwing; every caller treats null as failure.
    // text must not be null.
    char* copy = new (std::nothrow) char[strlen(text) + 1];
    if (copy)
        strcpy(copy, text);
    return copy;
}

} // namespace

CMidiFile::CMidiFile()
{
    Register();
    Init();
}

CMidiFile::CMidiFile(const void* image, int length)
{
    Register();
    Init();
    ClearError();
    // An image has no path, so it gets a fixed name. A null image or a length of 0 or less leaves
    // the piece empty with no error set.
    SetFileName(ImageName);
    if (!image || length <= 0)
        return;
    m_dwImageSize = (DWORD)length;
    m_pImage = new (std::nothrow) BYTE[m_dwImageSize];
    if (m_pImage) {
        memcpy(m_pImage, image, m_dwImageSize);
        Parse();
    }
}

CMidiFile::CMidiFile(const char* path)
{
    Register();
    Init();
    Read(path);
}

CMidiFile::~CMidiFile()
{
    // From here on no callback enters the file; those inside it have left.
    Unregister();
    KillTimer();
    FreeAll();
}

void CMidiFile::Init()
{
    // The default is 4/4, with the denominator given as a power of two (2 gives a quarter). The
    // tempo bytes, read most significant first, give 0x0927C0 = 600000 microseconds per quarter
    // note.
    m_bNumerator = 4;
    m_bDenominator = 2;
    m_Tempo[0] = 0x09;
    m_Tempo[1] = 0x27;
    m_Tempo[2] = 0xC0;
    m_nOutputDeviceIndex = -1;
    m_bSoundOffPending = 0;
    m_bStartDelay = 0;
    m_bLoop = 0;
    m_nSpeedMultiplier = 1;
    m_nSpeedDivisor = 1;
    m_pPlayHead = nullptr;
    m_pCurrentItem = nullptr;
    m_nPlayState = 0;
    m_nRecordState = 3;
    m_uTimerId = 0;
    m_bTimerPeriodSet = 0;
    m_dwCurrentTime = 0;
    m_dwSlideTarget = 0;
    m_bOutputOpen = 0;
    m_uOutputDeviceId = (UINT)-1;
    memset(&m_OutputCaps, 0, sizeof(m_OutputCaps));
    m_mmrLast = 0;
    m_hOutput = nullptr;
    m_mmrOpen = 0;
    m_hNotifyWindow = nullptr;
    m_bInputOpen = 0;
    m_uInputDeviceId = (UINT)-1;
    m_hInput = nullptr;
    memset(&m_InputCaps, 0, sizeof(m_InputCaps));
    m_nInputDeviceIndex = -1;
    m_pInputHead = nullptr;
    m_pInputTail = nullptr;
    m_dwTotalLength = 0;
    // This is the usual header data length; Write always writes 6 here.
    m_dwHeaderLength = 6;
    m_dwImageSize = 0;
    m_wFormat = 0;
    m_nTrackSlots = 0;
    m_wTracksInUse = 0;
    // Division bytes 0x02 and 0x78 make 632 as the header's big-endian field.
    m_bDivisionHigh = 0x02;
    m_bDivisionLow = 0x78;
    m_pFileName = nullptr;
    m_pFile = nullptr;
    m_pImage = nullptr;
    // Tracks 1 onward share track 0 as conductor and read the file's time signature and tempo
    // through these pointers. Track 0 is the conductor itself.
    for (int i = 1; i < MidiFileTracks; i++)
        m_Tracks[i].SetConductor(&m_Tracks[0], &m_bNumerator, &m_bDenominator, m_Tempo);
}

bool CMidiFile::SetFileName(const char* name)
{
    // The copy is made before the delete, so name may be the current m_pFileName. If the copy
    // fails, the name becomes null and false is returned.
    char* copy = CopyString(name);
    delete[] m_pFileName;
    m_pFileName = copy;
    return copy != nullptr;
}

void CMidiFile::SetErrnoText(int error)
{
    char text[128];
    // Texts longer than 127 characters are cut there and always terminated.
    strncpy(text, strerror(error), sizeof(text) - 1);
    text[sizeof(text) - 1] = 0;
    SetError();
    SetErrorText(text);
}

void CMidiFile::Read(const char* path)
{
    ClearError();
    // The old image is dropped first, but the tracks keep their events unless Parse runs.
    delete[] m_pImage;
    m_pImage = nullptr;
    m_dwImageSize = 0;
    if (!path) {
        SetErrnoText(EINVAL);
        return;
    }
    if (!SetFileName(path))
        return;
    // Deny-none: other programs may read and write the file meanwhile.
    m_pFile = _fsopen(m_pFileName, "rb", _SH_DENYNO);
    if (!m_pFile) {
        SetErrnoText(errno);
        return;
    }
    // ftell fails (-1) on a file of 2 GiB or more: that file stays unread.
    long size = fseek(m_pFile, 0, SEEK_END) == 0 ? ftell(m_pFile) : -1;
    // An empty file is left unparsed with no error set.
    if (size > 0) {
        m_dwImageSize = (DWORD)size;
        m_pImage = new (std::nothrow) BYTE[m_dwImageSize];
        if (m_pImage && fseek(m_pFile, 0, SEEK_SET) == 0 &&
            fread(m_pImage, 1, m_dwImageSize, m_pFile) == m_dwImageSize)
            Parse();
    }
    fclose(m_pFile);
    m_pFile = nullptr;
}

void CMidiFile::Parse()
{
    // A piece read again starts empty, whatever it held before.
    EmptyTracks();
    if (!m_pImage)
        return;
    const BYTE* header = FindHeader(m_pImage, m_dwImageSize);
    if (!header)
        return;
    // From here on, sizes and offsets count from the header. For example, 20 junk bytes before
    // "MThd" in a 1000-byte image leave 980.
    m_dwImageSize -= (DWORD)(header - m_pImage);
    if (m_dwImageSize < (DWORD)HeaderSize)
        return;

    BYTE field[4];
    memcpy(field, header + 4, 4);
    m_dwHeaderLength = SwapLong(field);
    memcpy(field, header + 10, 2);
    // The count is read as signed 16 bits, so a value of 0x8000 or more gives a negative number
    // that is clamped to 0, and more than 256 is clamped to 256. The file's format field is
    // ignored.
    int count = (short)SwapShort(field);
    m_wFormat = 1;
    if (count < 0)
        count = 0;
    if (count > MidiFileTracks)
        count = MidiFileTracks;
    m_nTrackSlots = (short)count;
    m_wTracksInUse = (WORD)count;
    m_bDivisionHigh = header[12];
    m_bDivisionLow = header[13];

    // The offset is 64-bit so a huge header length cannot wrap. The first track starts at 8 + 6 =
    // 14 for the usual header. Tracks beyond the image's end stay empty.
    unsigned long long offset = 8ull + m_dwHeaderLength;
    for (int i = 0; i < count && offset < m_dwImageSize; i++) {
        // The track learns how many bytes lie between its start and the image end.
        m_Tracks[i].SetRemaining((int)(m_dwImageSize - offset));
        const BYTE* next = m_Tracks[i].Parse(i, header + offset);
        if (!next) {
            // Out of memory: a piece with events missing is not kept as if
            // whole; it stays empty, and says why.
            EmptyTracks();
            SetErrnoText(ENOMEM);
            return;
        }
        // next lies within the image, so the offset stays relative to header.
        offset = (unsigned long long)(next - header);
    }
}

void CMidiFile::EmptyTracks()
{
    for (CMidiTrack& track : m_Tracks) {
        track.Clear();
        track.ResetTiming();
    }
    m_nTrackSlots = 0;
    m_wTracksInUse = 0;
}

void CMidiFile::Compute()
{
    // The passes below in one walk of each track: the slots counted before
    // are recounted, and every track in use afterwards is timed, track 0
    // (the conductor) first. A track left empty by the recount has nothing
    // to time.
    const int counted = m_nTrackSlots;
    m_dwTotalLength = 0;
    for (int i = 0; i < MidiFileTracks; i++) {
        if (i >= counted && !m_Tracks[i].GetSize())
            continue;
        const DWORD latest = m_Tracks[i].ComputeTimes(m_bDivisionLow, m_bDivisionHigh, i > 0, i < counted);
        // The piece's total length is the latest time that any track returns.
        if (latest > m_dwTotalLength)
            m_dwTotalLength = latest;
    }
    CountTrackSlots();
    CountTracks();
}

void CMidiFile::RecountTracks()
{
    for (int i = 0; i < m_nTrackSlots; i++)
        m_Tracks[i].Recount();
}

int CMidiFile::CountTrackSlots()
{
    m_nTrackSlots = 0;
    // The slot count is one past the last non-empty track. For example, with tracks 0 and 5 filled
    // there are 6 slots but only 2 tracks in use.
    for (int i = 0; i < MidiFileTracks; i++)
        if (m_Tracks[i].GetSize())
            m_nTrackSlots = (short)(i + 1);
    return m_nTrackSlots;
}

int CMidiFile::CountTracks()
{
    m_wTracksInUse = 0;
    for (const CMidiTrack& track : m_Tracks)
        if (track.GetSize())
            m_wTracksInUse++;
    return m_wTracksInUse;
}

void CMidiFile::ApplyConductorTimeSignatures()
{
    // Index 0 is skipped because the conductor is the source of these values.
    for (int i = 1; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].ApplyConductorTimeSignature();
}

void CMidiFile::ApplyConductorTempos()
{
    for (int i = 1; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].ApplyConductorTempo();
}

void CMidiFile::ComputeMusicalTimes()
{
    for (int i = 0; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].ComputeMusicalTimes(m_bDivisionLow, m_bDivisionHigh);
}

void CMidiFile::ComputeClockTimes()
{
    for (int i = 0; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].ComputeClockTimes(m_bDivisionLow, m_bDivisionHigh);
}

void CMidiFile::ComputeTotalLength()
{
    m_dwTotalLength = 0;
    for (int i = 0; i < m_nTrackSlots; i++) {
        if (!m_Tracks[i].GetSize())
            continue;
        // This takes the greatest node time in milliseconds over every non-empty track.
        for (CMidiList* node = m_Tracks[i].GetFirst(); node; node = node->GetNext())
            if (node->GetTimeMs() > m_dwTotalLength)
                m_dwTotalLength = node->GetTimeMs();
    }
}

void CMidiFile::Write(const char* path)
{
    ClearError();
    Compute();
    // Any stream left open is closed before the new file is opened.
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!path) {
        SetErrnoText(EINVAL);
        return;
    }
    if (!SetFileName(path)) {
        SetErrnoText(ENOMEM);
        return;
    }
    // Exclusive: no other program can open the file while it is written.
    m_pFile = _fsopen(m_pFileName, "wb", _SH_DENYRW);
    if (!m_pFile) {
        SetErrnoText(errno);
        return;
    }
    errno = 0;
    // The format is 0 only when exactly one track is in use, including after Compute; otherwise,
    // even with no tracks in use, it is 1.
    m_wFormat = m_wTracksInUse == 1 ? 0 : 1;
    // Bytes 4 to 7 hold the big-endian header length 6.
    BYTE header[HeaderSize] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    header[8] = (BYTE)(m_wFormat >> 8);
    header[9] = (BYTE)m_wFormat;
    header[10] = (BYTE)(m_wTracksInUse >> 8);
    header[11] = (BYTE)m_wTracksInUse;
    header[12] = m_bDivisionHigh;
    header[13] = m_bDivisionLow;
    fwrite(header, 1, sizeof(header), m_pFile);
    // Empty slots are not written, so the number of chunks matches the count in the header.
    for (int i = 0; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].Write(m_pFile);
    // Every write above reports through the stream's error flag; a full disk
    // may show only when the buffer is flushed by the close.
    bool failed = ferror(m_pFile) != 0;
    // errno is kept because fclose may overwrite it.
    int error = errno;
    if (fclose(m_pFile) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    m_pFile = nullptr;
    if (failed) {
        SetErrnoText(error ? error : EIO);
        // On failure the partly written file is removed.
        remove(m_pFileName);
    }
}

void CMidiFile::FreeAll()
{
    // Playback and recording are stopped before the lists and image they use are freed.
    Stop();
    StopRecording();
    delete[] m_pFileName;
    m_pFileName = nullptr;
    delete[] m_pImage;
    m_pImage = nullptr;
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (m_pPlayHead)
        FreePlayList();
    if (m_pInputHead)
        FreeInputList();
}

void CMidiFile::FreePlayList()
{
    while (m_pPlayHead) {
        CMidiPlayerChunk* next = m_pPlayHead->GetNext();
        delete m_pPlayHead;
        m_pPlayHead = next;
    }
}

void CMidiFile::FreeInputList()
{
    while (m_pInputHead) {
        CMidiInputChunk* next = m_pInputHead->GetNext();
        delete m_pInputHead;
        m_pInputHead = next;
    }
}

const char* CMidiFile::GetChannelProgram(int channel)
{
    CMidiChannel* record = GetChannel(channel);
    if (!record)
        return nullptr;
    // After the first lookup, the cached program number takes this branch.
    if (record->IsProgramKnown())
        return GetProgramName(record->GetProgram());
    // The search finds the first Program Change for the channel, in track order, and caches its
    // number in the record.
    for (int i = 0; i < m_nTrackSlots; i++) {
        for (CMidiList* node = m_Tracks[i].GetFirst(); node; node = node->GetNext()) {
            if (node->GetKind() == MIDI_KIND_PROGRAM && node->GetChannel() == channel) {
                record->SetProgram(node->GetData1());
                return node->GetDescription();
            }
        }
    }
    return nullptr;
}

CMidiChannel* CMidiFile::GetChannel(int channel)
{
    return channel >= 0 && channel < MidiFileChannels ? &m_Channels[channel] : nullptr;
}

void CMidiFile::DeleteKind(int kind)
{
    // Compute before the deletions makes m_nTrackSlots cover every non-empty track. Compute after
    // them recounts and retimes what remains.
    Compute();
    for (int i = 0; i < m_nTrackSlots; i++)
        m_Tracks[i].DeleteKind(kind);
    Compute();
}

void CMidiFile::NormalizeTrackStarts()
{
    DeleteKind(MIDI_KIND_START_OF_TRACK);
    DeleteKind(MIDI_KIND_START_OF_TRACK20);
    // Start of Track is restored only in tracks 1 onward, while End of Track is restored in every
    // non-empty track, including the conductor.
    for (int i = 1; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].EnsureStartOfTrack();
}

void CMidiFile::NormalizeTrackEnds()
{
    DeleteKind(MIDI_KIND_END_OF_TRACK);
    for (int i = 0; i < m_nTrackSlots; i++)
        if (m_Tracks[i].GetSize())
            m_Tracks[i].EnsureEndOfTrack();
}
