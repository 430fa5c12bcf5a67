// Plays one wave file on the media control "waveaudio" device.
#pragma once

#include <windows.h>
#include <mmsystem.h>

class CMidiWave
{
public:
    CMidiWave();
    virtual ~CMidiWave();

    // Opens path and starts playing it; MM_MCINOTIFY goes to notify when it
    // ends (nothing is posted when notify is NULL). 0 or an MCI error code.
    MCIERROR Play(const char* path, HWND notify);
    // Stops and closes the device: the close result, or the last result when
    // no device was open.
    MCIERROR Stop();

    bool IsOpen() const { return m_deviceId != -1; }
    MCIERROR GetLastResult() const { return m_lastResult; }

private:
    int m_deviceId;
    MCIERROR m_lastResult;
    MCI_OPEN_PARMSA m_openParms;
    MCI_PLAY_PARMS m_playParms;
    HWND m_notify;
};
