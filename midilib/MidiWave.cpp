#include "MidiWave.h"

CMidiWave::CMidiWave()
    : m_deviceId(-1), m_lastResult(0), m_openParms(), m_playParms(), m_notify(NULL)
{
}

CMidiWave::~CMidiWave()
{
    Stop();
}

MCIERROR CMidiWave::Play(const char* path, HWND notify)
{
    // A device still open from an earlier play would be lost otherwise.
    if (m_deviceId != -1)
        Stop();
    m_notify = notify;
    if (!path)
        return m_lastResult = MCIERR_FILENAME_REQUIRED;

    m_openParms = MCI_OPEN_PARMSA();
    m_openParms.lpstrDeviceType = "waveaudio";
    m_openParms.lpstrElementName = path;
    m_lastResult = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                   (DWORD_PTR)&m_openParms);
    // The path is only read during the call.
    m_openParms.lpstrElementName = NULL;
    if (m_lastResult != 0) {
        m_deviceId = -1;
        return m_lastResult;
    }
    m_deviceId = (int)m_openParms.wDeviceID;

    m_playParms = MCI_PLAY_PARMS();
    m_playParms.dwCallback = (DWORD_PTR)notify;
    // Without a window there is nobody to notify: a NULL callback would post to the thread queue.
    m_lastResult = mciSendCommandA((MCIDEVICEID)m_deviceId, MCI_PLAY, notify ? MCI_NOTIFY : 0,
                                   (DWORD_PTR)&m_playParms);
    if (m_lastResult == 0)
        return 0;

    mciSendCommandA((MCIDEVICEID)m_deviceId, MCI_CLOSE, MCI_WAIT, 0);
    m_deviceId = -1;
    return m_lastResult;
}

MCIERROR CMidiWave::Stop()
{
    if (m_deviceId == -1)
        return m_lastResult;
    MCIDEVICEID id = (MCIDEVICEID)m_deviceId;
    m_deviceId = -1;
    m_lastResult = mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0);
    m_lastResult = mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
    return m_lastResult;
}
