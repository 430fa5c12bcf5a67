// A program that cannot start without its DLL.
extern "C" __declspec(dllimport) int StandinValue();

int main()
{
    return StandinValue();
}
