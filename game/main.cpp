// The game program's entry point; the engine start-up lands here next.
int main()
{
    return 0;
}
