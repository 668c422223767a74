// A layer's library linked whole with only the libraries it names: the program is never run, its
// link is the check that the layer needs nothing from above.
int main()
{
	return 0;
}
