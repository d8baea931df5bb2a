object Form1: TForm
  Left = 1
  Top = 1E4933
  Tag = -INF
end
