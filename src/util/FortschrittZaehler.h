#pragma once

// The redraw rule of the progress window: Bewege counts one step and tells
// whether the window is to be redrawn, which happens on the step that makes
// the count exceed the refresh rate; the count then starts again.
class FortschrittZaehler
{
public:
    void SetzeRefreshRate(int rate) { m_rate = rate; }
    int RefreshRate() const { return m_rate; }
    int RefreshValue() const { return m_wert; }

    bool Bewege()
    {
        ++m_wert;
        if (m_rate < m_wert) {
            m_wert = 0;
            return true;
        }
        return false;
    }

private:
    int m_rate = 0;
    int m_wert = 0;
};
